/*
 * Lists the firmware that the server offers for one product. listFirmware requires --pid and
 * checks that it can be read, then fetches the list into a value tree. It prints each entry's
 * name, version and image address, tab-separated, one entry per line.
 */
#include "CommandSupport.h"
#include "qavlo_FirmwareList.h"

#include <ostream>

namespace cli
{
namespace
{
int listFirmware (const Options& o, Streams& s)
{
    // Here --pid is required, whereas readPid treats it as optional; leaving it out is a usage
    // error with exit code 2.
    if (! o.has ("--pid"))
    {
        s.err << "velmo: firmware-list needs --pid N; try velmo --help" << std::endl;
        return 2;
    }
    int pid = qavlo::Product::unknown;
    if (const int failure = readPid (o, s, pid))
        return failure;

    juce::ValueTree list ("firmwares");
    const auto result = qavlo::Product::fetchAvailableFirmwares (pid, list);
    if (result.failed())
        return fail (s, "cannot list firmware", qavlo::firmwareListUrl (pid).toString (false), result.getErrorMessage());
    for (const auto& entry : list)
        s.out << entry["name"].toString() << " V" << entry["version"].toString() << "\t"
              << qavlo::firmwareImageUrl (entry).toString (false) << "\n";
    s.out << std::flush;
    return 0;
}
} // namespace

Command makeFirmwareListCommand()
{
    return { "firmware-list", "velmo firmware-list --pid N",
             "list the firmware the server offers for product N (QAVLO_FIRMWARE_URL names the server)",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, { "--pid" }, false, listFirmware);
             } };
}
} // namespace cli
