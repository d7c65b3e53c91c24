// COM of the system: CoInitialize for the user-interface thread's single-threaded apartment.
#include <objbase.h>

#include <atomic>

#include "platform/com.h"

namespace platform {
namespace {
std::atomic<ComResult> g_forcedResult{kComOk};
}

ComResult InitializeCom() {
  const ComResult forced = g_forcedResult.load();
  if (forced != kComOk) {
    return forced;
  }
  return static_cast<ComResult>(::CoInitialize(nullptr));
}

void SetComInitializationResultForTesting(ComResult result) {
  g_forcedResult.store(result);
}

}  // namespace platform
