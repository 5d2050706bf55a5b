/*
 * Gathers every character written to the stream into one string owned by its streambuf, behind a
 * mutex. Units can therefore write from their own threads while a test reads text(), which decodes
 * the string as UTF-8.
 */
#include "ReportLog.h"

namespace sim
{
ReportLog::ReportLog() : std::ostream (nullptr) { rdbuf (&buffer); }

juce::String ReportLog::text() const { return buffer.text(); }

juce::String ReportLog::Buffer::text() const
{
    std::lock_guard<std::mutex> l (lock);
    return juce::String::fromUTF8 (written.data(), (int) written.size());
}

ReportLog::Buffer::int_type ReportLog::Buffer::overflow (int_type c)
{
    // EOF is not a character. It stores nothing and is answered with a non-EOF value, so the
    // stream does not treat the call as a failure.
    if (traits_type::eq_int_type (c, traits_type::eof()))
        return traits_type::not_eof (c);
    std::lock_guard<std::mutex> l (lock);
    written.push_back (traits_type::to_char_type (c));
    return c;
}

std::streamsize ReportLog::Buffer::xsputn (const char* s, std::streamsize n)
{
    std::lock_guard<std::mutex> l (lock);
    // A bulk write is appended in a single locked step.
    written.append (s, (size_t) n);
    return n;
}
} // namespace sim
