#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace sim
{
// A report stream that units write to on their own threads while a test reads it: every write
// and every read takes one lock. A unit writes each report line in one piece, so lines from
// several units never mix.
class ReportLog final : public std::ostream
{
public:
    ReportLog();

    // Everything written so far.
    juce::String text() const;

private:
    class Buffer final : public std::streambuf
    {
    public:
        juce::String text() const;

    protected:
        int_type overflow (int_type c) override;
        std::streamsize xsputn (const char* s, std::streamsize n) override;

    private:
        mutable std::mutex lock;
        std::string written;
    };

    Buffer buffer;
};
} // namespace sim
