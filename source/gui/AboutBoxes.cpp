#include "AboutBoxes.h"
#include "AboutComponent.h"
#include "FixedSizeWindow.h"
#include "SleepingPeer.h"

class AboutBoxes::Box : public juce::DialogWindow
{
public:
    explicit Box (AboutBoxes& boxesToTell)
        : juce::DialogWindow ("About This Velmo", juce::DialogWindow::LaunchOptions().dialogBackgroundColour, true, false),
          owner (boxesToTell)
    {
        setUsingNativeTitleBar (false);
        setContentOwned (new AboutComponent(), true);
        setResizable (false, false);
        centreAroundComponent (nullptr, getWidth(), getHeight());
        // Put on the desktop here, not by JUCE's constructor: only now is the window peer below
        // the one JUCE asks for.
        addToDesktop();
        fixedSize = std::make_unique<FixedSizeWindow> (*this);
        setVisible (true);
        toFront (true);
    }

    void closeButtonPressed() override { owner.closed (*this); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void* native) override { return createSleepingPeer (*this, styleFlags, native); }

    bool escapeKeyPressed() override
    {
        closeButtonPressed();
        return true;
    }

private:
    AboutBoxes& owner;
    std::unique_ptr<FixedSizeWindow> fixedSize;
};

AboutBoxes::AboutBoxes() = default;
AboutBoxes::~AboutBoxes() = default;

void AboutBoxes::open() { boxes.add (new Box (*this)); }

void AboutBoxes::closed (Box& box)
{
    box.setVisible (false);
    // Deleted once the click or key that closed it is over. A box that is gone by then went
    // with this owner, so a box still there means the owner is too.
    juce::Component::SafePointer<Box> closedBox (&box);
    juce::MessageManager::callAsync ([this, closedBox]
    {
        if (closedBox != nullptr)
            boxes.removeObject (closedBox.getComponent());
    });
}
