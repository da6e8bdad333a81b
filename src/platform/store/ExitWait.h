// The last saves of a run wait for other copies of the game as long as it takes. While they wait, SIGINT
// and SIGTERM end the wait instead of the process, so that what can be saved still is, and what cannot
// is reported as lost.
#pragma once

namespace platform {

class ExitWait {
  public:
    // Takes SIGINT and SIGTERM over until the end of the scope.
    ExitWait();
    ~ExitWait();
    ExitWait(const ExitWait&) = delete;
    ExitWait& operator=(const ExitWait&) = delete;

    // True once SIGINT or SIGTERM came during a wait of this process.
    static bool Interrupted();
};

}  // namespace platform
