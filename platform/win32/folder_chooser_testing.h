// For tests of the shell's folder browser on Windows: a browser's answer whose message to the
// user-interface thread is lost, as when the system refuses the post.
#pragma once

namespace platform {

// From now on (true) the browser's thread posts no message with its answer; false posts again.
void LoseFolderChoiceRepliesForTesting(bool lose);

}  // namespace platform
