#include "CloseRequests.h"
#include "WindowsHeaders.h"

// The window's procedure is wrapped: a close asked for while another window is modal goes to
// the window as on Linux; everything else, and a close with nothing modal, goes to JUCE's own.
namespace closerequests
{
namespace
{
const wchar_t* const juceProcedure = L"TesselVelmo.JuceWindowProcedure";

juce::ComponentPeer* peerOf (HWND window)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->getNativeHandle() == window)
            return peer;
    return nullptr;
}

LRESULT CALLBACK procedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto juceOwn = reinterpret_cast<WNDPROC> (GetPropW (window, juceProcedure));
    // The close button and Alt+F4 come as the system menu's Close, which JUCE would turn into
    // WM_CLOSE only while nothing else is modal; the taskbar's Close comes as WM_CLOSE.
    const bool close = message == WM_CLOSE || (message == WM_SYSCOMMAND && (wParam & 0xfff0) == SC_CLOSE);
    if (close)
        if (auto* peer = peerOf (window); peer != nullptr && peer->getComponent().isCurrentlyBlockedByAnotherModalComponent())
        {
            peer->handleUserClosingWindow();
            return 0;
        }
    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrW (window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (juceOwn));
        RemovePropW (window, juceProcedure);
    }
    return CallWindowProcW (juceOwn, window, message, wParam, lParam);
}
} // namespace

void reachWhileAnotherIsModal (juce::Component& window)
{
    auto* peer = window.getPeer();
    const auto handle = peer != nullptr ? static_cast<HWND> (peer->getNativeHandle()) : nullptr;
    if (handle == nullptr || GetPropW (handle, juceProcedure) != nullptr)
        return;
    SetPropW (handle, juceProcedure, reinterpret_cast<HANDLE> (GetWindowLongPtrW (handle, GWLP_WNDPROC)));
    SetWindowLongPtrW (handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (&procedure));
}
} // namespace closerequests
