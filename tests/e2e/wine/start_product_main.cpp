// tessaron_test_start_product.exe FOLDER: starts the product installed in FOLDER as "Inizia ora"
// does (install/product_start.h), so that a test can run that start under another ANSI code page
// than the setup window's tests have. Exit code 0 when the start was made.
#include "install/product_start.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  return StartInstalledProduct(argv[1]) ? 0 : 1;
}
