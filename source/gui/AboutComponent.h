#pragma once

#include "qavlo_Maker.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The About box: product name, version and build, the maker's notice and a link to its site.
class AboutComponent : public juce::Component
{
public:
    AboutComponent();
    ~AboutComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static juce::String versionLine();
    static constexpr const char* makerSite = qavlo::makerSite;

    juce::Label& getTitleLabel() { return *title; }
    juce::Label& getNoticeLabel() { return *notice; }
    juce::HyperlinkButton& getLink() { return *link; }
    juce::Label& getVersionLabel() { return *version; }

private:
    std::unique_ptr<juce::Label> title;
    std::unique_ptr<juce::Label> notice;
    std::unique_ptr<juce::HyperlinkButton> link;
    std::unique_ptr<juce::Label> version;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
