/*
 * Turns a script text into play actions. parse splits the text at each ";", skips empty parts and
 * passes each item to parseAction. parseAction recognises plug and unplug, "key <note>", and
 * "<caption>" or "<caption>=<value>". For a caption it finds the control with controlCaptioned and
 * decides by the kind from Defa::kindForCid. The first item that fails ends parsing with its
 * reason and an empty action list, so a script plays whole or not at all.
 */
#include "PlayScript.h"
#include "Arrays.h"
#include "Buttons.h"
#include "MessageLookup.h"

namespace sim
{
namespace
{
// Only one to three decimal digits pass, so "-1", "+5" and "1e2" are refused. For example "200"
// passes the digit test but fails the range check.
bool readValue (const juce::String& text, int& value)
{
    const auto t = text.trim();
    if (t.isEmpty() || t.length() > 3 || ! t.containsOnly ("0123456789"))
        return false;
    value = t.getIntValue();
    return value <= 127;
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

juce::String captionList()
{
    juce::StringArray captions;
    for (auto& c : mappableCaptions())
        captions.add (quoted (c));
    return captions.joinIntoString (", ");
}

// One action, or the reason it cannot be played.
juce::String parseAction (const juce::String& item, PlayAction& action)
{
    if (item.equalsIgnoreCase ("unplug") || item.equalsIgnoreCase ("plug"))
    {
        action = { item.equalsIgnoreCase ("plug") ? PlayAction::plug : PlayAction::unplug, 0, 0 };
        return {};
    }
    // The match is case-sensitive: "Key 60" is not taken as a key and is looked up as a caption
    // instead.
    if (item.startsWith ("key ") || item.startsWith ("key\t"))
    {
        action = { PlayAction::key, 31, 0 };
        return readValue (item.substring (4), action.value) ? juce::String()
                                                            : quoted (item) + ": a key is a number from 0 to 127";
    }

    const bool moves = item.containsChar ('=');
    // Only the first "=" splits the item: "X=6=4" gives the value text "6=4", which readValue
    // refuses.
    const auto caption = (moves ? item.upToFirstOccurrenceOf ("=", false, false) : item).trim();
    const int cid = controlCaptioned (caption);
    if (cid == 0)
        return "unknown control " + quoted (caption) + " in the script; the controls are " + captionList();

    const int kind = Defa::kindForCid (cid);
    if (kind == CtKind::piano)
        return quoted (item) + ": the keys are played with \"key <note>\"";
    if (kind == CtKind::button)
    {
        action = { PlayAction::press, cid, 0 };
        // A button written with "=" still fills the action but returns an error, and parse then
        // drops every action.
        return moves ? quoted (item) + ": a button is pressed, not moved to a value" : juce::String();
    }
    action = { PlayAction::move, cid, 0 };
    if (! moves)
        return quoted (item) + ": give the value to move it to, as " + quoted (caption + "=64");
    return readValue (item.fromFirstOccurrenceOf ("=", false, false), action.value)
               ? juce::String()
               : quoted (item) + ": a value is a number from 0 to 127";
}
} // namespace

PlayScript PlayScript::parse (const juce::String& text)
{
    PlayScript script;
    for (auto& part : juce::StringArray::fromTokens (text, ";", ""))
    {
        const auto item = part.trim();
        if (item.isEmpty())
            continue;
        // The starting action is only a placeholder: parseAction overwrites it on success, and on
        // failure the whole list is discarded.
        PlayAction action { PlayAction::press, 0, 0 };
        script.error = parseAction (item, action);
        if (script.error.isNotEmpty())
        {
            script.actions.clear();
            return script;
        }
        script.actions.push_back (action);
    }
    return script;
}
} // namespace sim
