// Compiled inside JUCE's GUI module, from JuceGuiBasicsWithWineRepaints.cpp.
//
// JUCE 7.0.5 on Windows paints what changed in a window when the display's vertical blank comes
// (IDXGIOutput::WaitForVBlank on a thread of its own). Wine 8 does not implement that wait
// (E_NOTIMPL), so under Wine a window paints once when it appears and never again: clicks still
// work, but nothing on the screen changes. Under Wine only, a timer at the usual 60 Hz paints
// what is pending in every window instead. On Windows itself nothing is started.

namespace winerepaints
{
namespace
{
bool runsUnderWine()
{
    // Wine's ntdll exports its version; Windows' does not.
    auto* ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}

class Painter final : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    Painter() { startTimerHz (60); }
    ~Painter() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Painter)

private:
    void timerCallback() override
    {
        // Painting may close a window, which takes its peer out of the list.
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                peer->performAnyPendingRepaintsNow();
    }
};

JUCE_IMPLEMENT_SINGLETON (Painter)
} // namespace

// Starts the painting timer once, on the message thread, when running under Wine.
void startWhereNeeded()
{
    static const bool underWine = runsUnderWine();
    if (underWine)
        Painter::getInstance();
}
} // namespace winerepaints
