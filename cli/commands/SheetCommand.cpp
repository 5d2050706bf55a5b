/*
 * Builds the sheet command, which renders a map onto a picture of a keyboard and saves it as an
 * image. After runCommand parses the four options, the handler checks for a single map source, a
 * picture file name for --out and the model. Only then does it prepare the store inside a
 * StoreSession, render the current map with a subtitle and write the picture. Missing or bad --out
 * and an unknown --model return 2, and a failed write goes through fail.
 */
#include "CommandSupport.h"
#include "PresetSheet.h"
#include "ProductRange.h"
#include "qavlo_Product.h"

#include <ostream>

namespace cli
{
Command makeSheetCommand()
{
    return { "sheet", "velmo sheet [--file PATH | --mode SLUG] [--model NAME] --out FILE.png|FILE.jpg",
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
                     // A relative --out is taken from the current working directory, so
                     // "sheets/a.png" lands under wherever the command was run.
                     const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (o.get ("--out"));
                     if (! PresetSheet::isPictureFileName (out))
                     {
                         s.err << "velmo: --out takes a .png or .jpg file, not \"" << o.get ("--out") << "\"" << std::endl;
                         return 2;
                     }
                     // The first of keyboardModels() is the default. The assignment inside the
                     // condition runs only when --model is given, and modelNamed gives 0 for a
                     // name it does not know.
                     int pid = keyboardModels().front();
                     if (o.has ("--model") && (pid = modelNamed (o.get ("--model"))) == 0)
                     {
                         s.err << "velmo: unknown model \"" << o.get ("--model") << "\"; the models are " << modelList()
                               << std::endl;
                         return 2;
                     }

                     // The session is declared before prepareStore so that it lasts through the
                     // preparation and the render below.
                     StoreSession session;
                     if (const int failure = prepareStore (o, s))
                         return failure;

                     juce::String subtitle = qavlo::Product::getName ((qavlo::Product::PID) pid);
                     // With --file maps/live.xml, the subtitle becomes the model's name followed
                     // by ", from live.xml".
                     if (o.has ("--file"))
                         subtitle << ", from " << juce::File::getCurrentWorkingDirectory().getChildFile (o.get ("--file")).getFileName();
                     const auto sheet = PresetSheet::render (Vantry::getInstance()->getCurrentMap(), pid_conv2_isel (pid),
                                                             subtitle);
                     const auto result = PresetSheet::writePicture (sheet, out);
                     if (result.failed())
                         return fail (s, "cannot write sheet", out.getFullPathName(), result.getErrorMessage());
                     return 0;
                 });
             } };
}
} // namespace cli
