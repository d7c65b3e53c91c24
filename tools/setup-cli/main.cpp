// tessaron-setup-cli [FOLDER]: the installation from a terminal, for unattended installs and
// tests. Exit codes: 0 installed, 1 the installation failed, 2 the folder check failed.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "install/folder_check.h"
#include "install/install.h"
#include "install/proposed_folder.h"
#include "platform/console.h"
#include "product/product_values.h"
#include "tools/setup-cli/console_display.h"
#include "tools/setup-cli/event_queue.h"

namespace {

// Runs an installation on a worker thread while the main thread prints its course. The folder is
// checked first, and a failed check ends the program before a thread starts. RunWorker turns the
// installation's callbacks into events on one EventQueue and pushes the finished event last. The
// main thread takes them one by one, hands them to the display and leaves its loop at the finished
// event. The closing messages read the Install singleton's fields after the join, when the worker
// can no longer change them.
std::string ToTerminal(const std::string& ansi) {
  return platform::TerminalText(ansi);
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// FolderCheck gains one. kOk, which main does not pass, falls through to the empty string.
const char* FolderProblem(FolderCheck check) {
  switch (check) {
    case FolderCheck::kMissing:
      return "the folder does not exist";
    case FolderCheck::kCannotCreate:
      return "the product folder cannot be created in it";
    case FolderCheck::kNotWritable:
      return "no file can be written in the product folder";
    case FolderCheck::kOk:
      break;
  }
  return "";
}

// Runs on the worker thread. chosenFolder refers to the copy that std::thread made, while queue is
// main's own object and has to outlive this call, which the join in main ensures.
void RunWorker(const std::string& chosenFolder, EventQueue& queue) {
  g_installBaseDir = chosenFolder;
  const std::string productFolder = ProductFolder(chosenFolder);
  Install& install = Install::Instance();
  // Set before Run, so that notifications made during it reach the queue. The text that comes with
  // a progress value is dropped.
  install.progressCallback = [&queue](int value, const std::string&) {
    queue.Push({InstallEvent::Kind::kProgress, value});
  };
  install.stageCallback = [&queue](int code) { queue.Push({InstallEvent::Kind::kStage, code}); };
  const bool installed = install.Run(productFolder);
  // Pushed after Run has returned, so what Run reported on this thread is ahead of it in the
  // queue. Without this event main would wait in Pop for ever.
  queue.Push({InstallEvent::Kind::kFinished, installed ? 1 : 0});
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  if (arguments.size() > 1 ||
      (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))) {
    std::fprintf(stderr,
                 "usage: tessaron-setup-cli [FOLDER]\n"
                 "Installs %s into FOLDER\\%s (default: the previous installation's folder,\n"
                 "else %s, else the system's folder for 32-bit programs). Exit codes: 0 installed, "
                 "1 installation failed, 2 folder check "
                 "failed.\n",
                 kProductName.c_str(), kProductName.c_str(), kDefaultInstallFolder);
    return 2;
  }
  // Above the platform seam paths are ANSI, and characters the code page lacks become "?" (such
  // a folder then fails the existence test, as in the window).
  const std::string chosen = arguments.size() == 1 ? arguments[0] : ProposedInstallFolder();

  const FolderCheck check = CheckInstallFolder(chosen);
  if (check != FolderCheck::kOk) {
    std::fprintf(stderr, "tessaron-setup-cli: folder check failed for %s: %s\n",
                 ToTerminal(chosen).c_str(), FolderProblem(check));
    return 2;
  }
  std::printf("Installing %s into %s\n", kProductName.c_str(),
              ToTerminal(ProductFolder(chosen)).c_str());

  EventQueue queue;
  std::thread worker(RunWorker, chosen, std::ref(queue));
  ConsoleDisplay display(stdout, platform::StandardOutputIsTerminal());
  // Kept for the choice of the failure message after the loop; 0 until a stage event arrives.
  int lastStage = 0;
  bool installed = false;
  for (;;) {
    const InstallEvent event = queue.Pop();
    if (event.kind == InstallEvent::Kind::kFinished) {
      installed = event.value != 0;
      break;
    }
    if (event.kind == InstallEvent::Kind::kStage) {
      lastStage = event.value;
      display.ShowStage(event.value);
    } else {
      display.ShowProgress(event.value);
    }
  }
  // Must come before worker and queue go out of scope: destroying a std::thread that is still
  // joinable ends the process.
  worker.join();
  display.Finish();

  // Its meaning depends on the result: after a success it names what is left of the previous
  // installation, after a failure what stood in the way.
  const std::string& inUse = Install::Instance().inUseEntry;
  if (installed) {
    std::printf("Installed %s %s\n", kProductName.c_str(), g_productVersion.c_str());
    if (!inUse.empty()) {
      std::printf(
          "The previous installation's copy stays until the next start of the system: "
          "\"%s\" is in use by another program\n",
          ToTerminal(inUse).c_str());
    }
  } else if (!inUse.empty()) {
    std::fprintf(stderr,
                 "tessaron-setup-cli: installation failed: \"%s\" is in use by another program "
                 "(close it and run the installation again; the previous installation is kept)\n",
                 ToTerminal(inUse).c_str());
  } else {
    std::fprintf(stderr, "tessaron-setup-cli: installation failed: %s\n",
                 lastStage == -2 ? "the package could not be downloaded"
                                 : "the package could not be unpacked (the log says why and "
                                   "what became of the previous installation)");
  }
  const std::string& log = Install::Instance().logPath;
  std::printf("Installation log: %s\n",
              log.empty() ? "none (it could not be written)" : ToTerminal(log).c_str());
  return installed ? 0 : 1;
}
