#include "EditorTestSupport.h"
#include "SleepingPeer.h"

#include <gtest/gtest.h>

namespace
{
// Counts its paints.
struct Canvas : juce::Component
{
    int paints = 0;
    juce::Colour colour = juce::Colours::darkblue;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }
};

struct SleepingWindow : juce::DocumentWindow
{
    SleepingWindow() : juce::DocumentWindow ("sleeping", juce::Colours::grey, 0)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&canvas, false);
        setBounds (100, 100, 300, 200);
    }
    juce::ComponentPeer* createNewPeer (int styleFlags, void* native) override { return createSleepingPeer (*this, styleFlags, native); }
    Canvas canvas;
};

// Whether the window's peer has a painting timer of its own to stop. On Windows the peer is
// JUCE's own, which paints when Windows asks (under Wine, one timer paints every window): there
// the case sees only that what changes is painted.
#if JUCE_WINDOWS
constexpr bool peerHasItsOwnTimer = false;
#else
constexpr bool peerHasItsOwnTimer = true;
#endif
} // namespace

// What asks to be painted is painted, by a component or by the X server when a covered part
// comes back into view; in between, the painting timer is stopped.
TEST (SleepingPeer, PaintsWhatChangesAndSleepsInBetween)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    SleepingWindow window;
    window.setVisible (true);
    auto& canvas = window.canvas;
    ASSERT_NE (window.getPeer(), nullptr);
    auto& peer = *window.getPeer();
    EXPECT_TRUE (pumpUntil ([&] { return canvas.paints > 0; }));
    EXPECT_TRUE (pumpUntil ([&] { return ! isPaintingTimerRunning (peer); }));

    // A change in a component.
    int before = canvas.paints;
    canvas.colour = juce::Colours::orange;
    canvas.repaint();
    EXPECT_EQ (isPaintingTimerRunning (peer), peerHasItsOwnTimer);
    EXPECT_TRUE (pumpUntil ([&] { return canvas.paints > before; }));
    EXPECT_TRUE (pumpUntil ([&] { return ! isPaintingTimerRunning (peer); }));

    // The X server asks for a part to be shown again, as when a window over it goes away:
    // JUCE hands that to the peer directly, past the components. (Asking the X server itself
    // is left out: JUCE 7.0.5 at times leaves such an event in Xlib's queue, whatever the peer.)
    before = canvas.paints;
    peer.repaint ({ 10, 10, 50, 50 });
    EXPECT_EQ (isPaintingTimerRunning (peer), peerHasItsOwnTimer);
    EXPECT_TRUE (pumpUntil ([&] { return canvas.paints > before; }));
    EXPECT_TRUE (pumpUntil ([&] { return ! isPaintingTimerRunning (peer); }));

    // Moving the window restarts JUCE's timer; with nothing to paint it stops again.
    window.setTopLeftPosition (140, 120);
    EXPECT_TRUE (pumpUntil ([&] { return ! isPaintingTimerRunning (peer); }));
}
