/*
 * Copies the store's maps, product id, output device and mode, plus the device image, and writes
 * them all back later. resetStoreToStartState instead empties the store and rebuilds its defaults.
 */
#include "StoreSnapshot.h"
#include "VantryImpl.h"

StoreSnapshot::StoreSnapshot()
{
    const auto& impl = Vantry::getInstance()->getImpl();
    modes = impl.modes.createCopy();
    productId = impl.productId;
    outputDevice = impl.outputDevice;
    currentMode = impl.currentMode;
}

void StoreSnapshot::restore() const
{
    auto& impl = Vantry::getInstance()->getImpl();
    // Copied into the existing root node, so whatever holds that node keeps a live tree.
    impl.modes.copyPropertiesAndChildrenFrom (modes, nullptr);
    impl.productId = productId;
    impl.outputDevice = outputDevice;
    impl.currentMode = currentMode;
    // Looked up again because the children the old currentMap pointed at were just replaced.
    impl.currentMap = impl.findMode (currentMode);
    image.install();
    // The history speaks of maps that are no longer there.
    impl.startHistoryAfresh();
}

void resetStoreToStartState()
{
    auto& impl = Vantry::getInstance()->getImpl();
    impl.modes.removeAllChildren (nullptr);
    impl.modes.removeAllProperties (nullptr);
    impl.productId = 101;
    impl.outputDevice = {};
    impl.createDefaultMaps(); // rebuilding the maps also rebuilds the image
}
