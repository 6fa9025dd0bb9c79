/*
 * Keeps one opener in a function-local static, made on first use, so a later setDeviceDialog
 * replaces the earlier one.
 */
#include "platform/DeviceDialog.h"

namespace vuro::compat
{
namespace
{
std::function<void()>& opener()
{
    static std::function<void()> open;
    return open;
}
} // namespace

void setDeviceDialog (std::function<void()> open)
{
    opener() = std::move (open);
}

bool openDeviceDialog()
{
    if (! opener())
        return false;
    opener()();
    return true;
}
} // namespace vuro::compat
