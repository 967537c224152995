/*
 * Gives one process-wide UIDevice, built on first call and shared by every caller.
 */
#include "uikit/UIDevice.h"

UIDevice& UIDevice::currentDevice() {
    static UIDevice device;
    return device;
}
