#include "FileKinds.h"

#include <filesystem>

namespace filekinds
{
namespace fs = std::filesystem;

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    // From UTF-8 as such: a path made from a plain std::string is read in Windows' ANSI code
    // page there, which names another file, or none, once the path holds a letter it lacks.
    return fs::is_regular_file (fs::u8path (file.getFullPathName().toRawUTF8()), error);
}
} // namespace filekinds
