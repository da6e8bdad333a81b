// A reminder plan: which schedule, the title and text of every reminder, and whether to cancel first.
#pragma once

#include <string>

#include "game/services/NotificationStrategyTypes.h"

namespace Kestrune::Notification::Models {

struct NotificationStrategy {
    NotificationStrategyTypes Type = NotificationStrategyTypes::SHORT;
    // Cancel every pending and shown notification before scheduling the plan.
    bool CancelExisting = true;
    std::string Title;
    std::string Text;
};

}  // namespace Kestrune::Notification::Models
