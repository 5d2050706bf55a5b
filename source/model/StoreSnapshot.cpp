#include "StoreSnapshot.h"
#include "VantryImpl.h"

StoreSnapshot::StoreSnapshot()
{
    const auto& impl = Vantry::getInstance()->getImpl();
    modes = impl.modes.createCopy();
    productId = impl.productId;
    outputDevice = impl.outputDevice;
    currentMode = impl.currentMode;
    savedPiano = piano;
    savedPedals = suExPiMo;
    savedUd = ud;
    savedNd = nd;
    savedCb = cb;
    savedHeader = preSend;
}

void StoreSnapshot::restore() const
{
    auto& impl = Vantry::getInstance()->getImpl();
    impl.modes.copyPropertiesAndChildrenFrom (modes, nullptr);
    impl.productId = productId;
    impl.outputDevice = outputDevice;
    impl.currentMode = currentMode;
    impl.currentMap = impl.findMode (currentMode);
    piano = savedPiano;
    suExPiMo = savedPedals;
    ud = savedUd;
    nd = savedNd;
    cb = savedCb;
    preSend = savedHeader;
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
