#include "../model/VelmoRun.h"
#include "ControlSummary.h"
#include "EditorFixture.h"

namespace
{
// What the Message selector shows for the selected control, as `velmo show` words it: the
// item's name without its number, the keys' octave after "Octave", nothing for no item.
juce::String shownName (const AttributeSelectors& s, int cid)
{
    const auto text = s.msgBox.getText();
    if (text.isEmpty())
        return {};
    if (controlIsPiano (cid))
        return "Octave " + text;
    return text.fromFirstOccurrenceOf (") ", false, false).trimStart();
}

struct NameAgreement : EditorFixture
{
    juce::TemporaryFile mapFile { ".velmo" };

    void chooseMode (int mode) { editor->getModeSelector().setSelectedId (mode + 1, juce::sendNotificationSync); }

    void select (int cid)
    {
        auto& v = view (cid);
        v.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return editor->findSelectedControl() == &v; })) << cid;
    }

    // Caption and shown name of every control `velmo show` lists, read off the selectors.
    std::vector<std::pair<juce::String, juce::String>> selectorNames()
    {
        std::vector<std::pair<juce::String, juce::String>> rows;
        for (const auto& c : summariseControls (store().getCurrentMap()))
        {
            select (c.cid);
            rows.emplace_back (c.caption, shownName (editor->getAttributeSelectors(), c.cid));
        }
        return rows;
    }

    // `velmo show` runs on a store of its own and puts this one back as copies: the editor
    // closes first and is rebuilt on them, as at start-up.
    void expectShowAgrees (const std::vector<std::pair<juce::String, juce::String>>& shown,
                           const juce::StringArray& args, const juce::String& what)
    {
        editor.reset();
        const auto show = velmo (args);
        editor = std::make_unique<ContentComponent>();
        ASSERT_EQ (show.code, 0) << what << ": " << show.err;
        const auto lines = show.outLines();
        ASSERT_EQ ((size_t) lines.size(), shown.size()) << what;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            const auto columns = juce::StringArray::fromTokens (lines[(int) i], "\t", {});
            ASSERT_EQ (columns.size(), 5) << what << ": " << lines[(int) i];
            EXPECT_EQ (columns[0], shown[i].first) << what;
            EXPECT_EQ (columns[4], shown[i].second) << what << ", " << shown[i].first;
        }
    }

    // One choice a user could make: an enabled attribute selector of some control, any item.
    juce::String editAtRandom (juce::Random& random)
    {
        auto& s = editor->getAttributeSelectors();
        const auto controls = summariseControls (store().getCurrentMap());
        for (;;)
        {
            const int cid = controls[(size_t) random.nextInt ((int) controls.size())].cid;
            select (cid);
            MapComboBox* boxes[] = { &s.typeBox, &s.chanBox, &s.msgBox, &s.othBox };
            auto* box = boxes[random.nextInt (4)];
            if (! box->isEnabled() || box->getNumItems() == 0)
                continue;
            const int index = random.nextInt (box->getNumItems());
            box->setSelectedItemIndex (index, juce::sendNotificationSync);
            return "control " + juce::String (cid) + " item " + box->getItemText (index);
        }
    }
};
} // namespace

// The selector is the one place a user reads what a control sends; `velmo show` (and with it
// the sheets) must say the same, in every mode, for the factory maps and for edited ones.
TEST_F (NameAgreement, ShowSaysWhatTheMessageSelectorShowsInEveryMode)
{
    const auto seed = juce::Random::getSystemRandom().nextInt64();
    juce::Random random (seed);
    SCOPED_TRACE ("seed " + juce::String (seed));

    for (int mode = 0; mode < CtMode::numSelectable; ++mode)
    {
        const auto slug = CtMode (mode).getSlug();
        SCOPED_TRACE (slug);
        // Each mode from the start-up maps: the pedals' and keys' settings live in one device
        // image for all modes, which an edit in one mode would carry into the next.
        editor.reset();
        resetStoreToStartState();
        editor = std::make_unique<ContentComponent>();
        chooseMode (mode);
        expectShowAgrees (selectorNames(), { "show", "--mode", slug }, "factory");

        chooseMode (mode);
        for (int edit = 0; edit < 3; ++edit)
        {
            const auto what = editAtRandom (random);
            const auto shown = selectorNames();
            ASSERT_TRUE (store().saveCurrentMapping (mapFile.getFile()).wasOk());
            expectShowAgrees (shown, { "show", "--file", mapFile.getFile().getFullPathName() }, "after " + what);
            chooseMode (mode);
        }
    }
}
