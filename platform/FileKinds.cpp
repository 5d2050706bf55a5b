#include "FileKinds.h"

#include <filesystem>

namespace filekinds
{
namespace fs = std::filesystem;

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return fs::is_regular_file (fs::path (file.getFullPathName().toStdString()), error);
}
} // namespace filekinds
