// tessaron_test_start_product.exe FOLDER: starts the product installed in FOLDER as "Inizia ora"
// does (util/person_start.h, then platform::StartProcess with the quoted path as its command line
// and FOLDER as its current folder), so that a test can run that start under another ANSI code
// page than the setup window's tests have. Exit code 0 when the start was made.
#include <string>

#include "platform/process_start.h"
#include "product/product_values.h"
#include "util/person_start.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  const std::string folder = argv[1];
  const std::string product = folder + "\\" + kProductExeName;
  const bool started = StartForPerson("the product", product, "", folder, [&] {
    return platform::StartProcess(product, "\"" + product + "\"", folder);
  });
  return started ? 0 : 1;
}
