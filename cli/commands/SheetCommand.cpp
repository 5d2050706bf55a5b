#include "CommandSupport.h"
#include "PresetSheet.h"
#include "ProductRange.h"
#include "qavlo_Product.h"

#include <ostream>

namespace cli
{
namespace
{
// The keyboard models the editor has pictures of, in its model selector's order.
constexpr qavlo::Product::PID models[] = { qavlo::Product::tessel3, qavlo::Product::tessel4, qavlo::Product::tessel5,
                           qavlo::Product::tessel6, qavlo::Product::tessel8 };

// The product id of a model name, any letter case; 0 when it names none of the models.
int modelNamed (const juce::String& name)
{
    for (auto pid : models)
        if (qavlo::Product::getName (pid).equalsIgnoreCase (name.trim()))
            return pid;
    return 0;
}

juce::String modelList()
{
    juce::StringArray names;
    for (auto pid : models)
        names.add ("\"" + qavlo::Product::getName (pid) + "\"");
    return names.joinIntoString (", ");
}
} // namespace

Command makeSheetCommand()
{
    return { "sheet", "velmo sheet [--file PATH | --mode SLUG] [--model NAME] --out FILE.png",
             "draw a map on a picture of the keyboard, to print",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, { "--file", "--mode", "--model", "--out" }, false,
                                    [] (const Options& o, Streams& s)
                 {
                     if (const int failure = checkOneMapSource (o, s))
                         return failure;
                     if (o.get ("--out").trim().isEmpty())
                     {
                         s.err << "velmo: sheet needs --out FILE.png" << std::endl;
                         return 2;
                     }
                     int pid = models[0];
                     if (o.has ("--model") && (pid = modelNamed (o.get ("--model"))) == 0)
                     {
                         s.err << "velmo: unknown model \"" << o.get ("--model") << "\"; the models are " << modelList()
                               << std::endl;
                         return 2;
                     }

                     StoreSession session;
                     if (const int failure = prepareStore (o, s))
                         return failure;

                     const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (o.get ("--out"));
                     juce::String subtitle = qavlo::Product::getName ((qavlo::Product::PID) pid);
                     if (o.has ("--file"))
                         subtitle << ", from " << juce::File::getCurrentWorkingDirectory().getChildFile (o.get ("--file")).getFileName();
                     const auto sheet = PresetSheet::render (Vantry::getInstance()->getCurrentMap(), pid_conv2_isel (pid),
                                                             subtitle);
                     const auto result = PresetSheet::writePng (sheet, out);
                     if (result.failed())
                     {
                         s.err << result.getErrorMessage() << std::endl;
                         return 1;
                     }
                     return 0;
                 });
             } };
}
} // namespace cli
