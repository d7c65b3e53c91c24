// COM on the stand-in machine: there is no component system, so initialising it always succeeds
// unless a test asks for a failure.
#include <atomic>

#include "platform/com.h"

namespace platform {
namespace {
std::atomic<ComResult> g_forcedResult{kComOk};
}

ComResult InitializeCom() {
  return g_forcedResult.load();
}

void SetComInitializationResultForTesting(ComResult result) {
  g_forcedResult.store(result);
}

}  // namespace platform
