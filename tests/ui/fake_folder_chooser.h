// Test double of the folder browser (platform/folder_chooser.h): records each request and lets the
// test answer it later, as the user would, on the test's (user-interface) thread.
#pragma once

#include <optional>
#include <string>

namespace fake_chooser {

// How many times the browser was asked for since the last Reset, and the last title.
int Requests();
std::u16string LastTitle();
// True while a request waits for its answer.
bool IsOpen();
// Answers the waiting request (nullopt: cancelled). False when none waits.
bool Answer(const std::optional<std::u16string>& folder);
void Reset();

}  // namespace fake_chooser
