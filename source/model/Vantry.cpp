/*
 * Keeps the one editing store as a JUCE singleton and decides where its settings file lives. The
 * store's Impl builds one factory map per selectable mode under a single modes tree, and the
 * current map is looked up in that tree by the mode's slug. Settings are written from the
 * destructor unless discardInstance has cleared the flag first.
 */
#include "VantryImpl.h"
#include "Arrays.h"
#include "SettingsHome.h"
#include "Utf8Text.h"

#include <utility>

JUCE_IMPLEMENT_SINGLETON (Vantry)

Settings::Settings() { properties.setStorageParameters (makeOptions()); }

juce::PropertiesFile::Options Settings::makeOptions()
{
    return makeOptions (settingshome::runsAsSuperuser());
}

// An absolute VELMO_SETTINGS_ROOT of "/tmp/x" gives the folder "/tmp/x/QavloAudio/TSL"; a relative
// one is ignored. Running as root keeps the relative folder name, which JUCE resolves against its
// common-to-all-users base.
juce::PropertiesFile::Options Settings::makeOptions (bool runsAsRoot)
{
    juce::PropertiesFile::Options o;
    o.applicationName = "TSL";
    o.filenameSuffix = ".conf";
    o.folderName = "QavloAudio/TSL";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = true;
    o.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;

    // An absolute folder name wins over JUCE's base folder.
    const auto root = utf8text::environmentVariable ("VELMO_SETTINGS_ROOT");
    if (root.isNotEmpty() && juce::File::isAbsolutePath (root))
    {
        o.folderName = juce::File (root).getChildFile (o.folderName).getFullPathName();
        return o;
    }

    // A normal user's file goes to the folder the system keeps settings in, where JUCE has its own.
    if (! runsAsRoot)
        if (const auto home = settingshome::userFolder(); home.isNotEmpty())
            o.folderName = juce::File (home).getChildFile (o.folderName).getFullPathName();
    return o;
}

Vantry::Impl::Impl()
{
    createDefaultMaps();
}

void Vantry::Impl::createDefaultMaps()
{
    // Calling it again after the maps exist changes nothing, so no mode gets a second map.
    if (modes.getNumChildren() > 0)
        return;
    for (int m = 0; m < CtMode::numSelectable; ++m)
        modes.appendChild (createDefaultMapFor (CtMode (m)), nullptr);
    setCurrentMode (CtMode (CtMode::cubase));
    // The factory maps count as saved here, so a fresh store reports no unsaved edits.
    startHistoryAfresh();
}

juce::ValueTree Vantry::Impl::createDefaultMapFor (CtMode mode) { return CtMap (mode).getState(); }

juce::ValueTree Vantry::Impl::findMode (CtMode mode) const
{
    return modes.getChildWithProperty (Tags::mode, mode.getSlug());
}

// The mode is recorded without the undo manager, so switching modes is never an undoable step. A
// mode with no map in the tree leaves currentMap invalid.
void Vantry::Impl::setCurrentMode (CtMode mode)
{
    currentMode = mode;
    currentMap = findMode (mode);
    modes.setProperty (Tags::current, mode.getSlug(), nullptr);
}

void Vantry::Impl::setCurrBtnTogg (int value)
{
    // This write goes through the undo manager, unlike the mode and product id. btnToggFlag is set
    // exactly when the value is 0.
    findMode (currentMode).setProperty (Tags::btntogg, value, &undoManager);
    setFlag (btnToggFlag, value == 0);
}

void Vantry::Impl::saveSettings()
{
    // Nothing is written when the common settings file cannot be had or the tree yields no XML.
    removeUnreadableSettings();
    auto* file = settings.properties.getCommonSettings (true);
    if (file == nullptr)
        return;
    auto xml = modes.createXml();
    if (xml == nullptr)
        return;
    // The file holds exactly one key, whatever an earlier run or another program left in it.
    file->clear();
    file->setValue ("modes", xml.get());
}

Vantry::Vantry() : impl (std::make_unique<Impl>()) {}

Vantry::~Vantry()
{
    // discardInstance clears this flag, so that path deletes the store without saving.
    if (impl->writesSettingsWhenDeleted)
        impl->saveSettings();
    impl.reset(); // closing the property files writes them
    clearSingletonInstance();
}

void Vantry::discardInstance()
{
    // getInstanceWithoutCreating avoids building a store only to delete it.
    if (auto* store = getInstanceWithoutCreating())
    {
        store->impl->writesSettingsWhenDeleted = false;
        deleteInstance();
    }
}

CtMap Vantry::getCurrentMap() const { return CtMap (impl->currentMap); }
CtMode Vantry::getCurrentCtMode() const { return getCurrentMap().getCtMode(); }
void Vantry::setCtMode (CtMode mode) { impl->setCurrentMode (mode); }

void Vantry::setPID (qavlo::PID_S pid)
{
    impl->productId = pid;
    // Stored both in Impl and as a property on the modes root, outside the undo history, so it
    // goes into the saved XML with the maps.
    impl->modes.setProperty (Tags::pid, (int) pid, nullptr);
}

int Vantry::getPID() const { return impl->productId; }
void Vantry::setBtnTogg (int value) { impl->setCurrBtnTogg (value); }
void Vantry::setCurrentOutputDevice (const juce::String& name) { impl->outputDevice = name; }
Vantry::Restored Vantry::restoreSettings() { return impl->restoreSettings(); }

// std::exchange returns the flag and clears it in one step, so a second call says false until
// another restore fails.
bool Vantry::takeRestoreFailure() { return std::exchange (impl->restoreFailed, false); }
juce::Result Vantry::sendCurrentMapping() { return impl->sendCurrentMapping(); }
