// The three reminder schedules a notification plan can name.
#pragma once

#include <cstdint>

namespace Kestrune::Notification::Models {

enum class NotificationStrategyTypes : int32_t {
    SHORT = 0,  // 1, 3 and 7 days
    LONG = 1,   // 3, 7 and 30 days
    MIXED = 2,  // 1, 3, 7, 14 and 30 days
};

}  // namespace Kestrune::Notification::Models
