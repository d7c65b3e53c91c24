// Starting the installed product.
#include "install/product_start.h"

#include "platform/process_start.h"
#include "product/product_values.h"
#include "util/person_start.h"

bool StartInstalledProduct(const std::string& installFolder) {
  const std::string product = installFolder + "\\" + kProductExeName;
  // The shell gives it the same command line, the quoted path, when it starts it.
  return StartForPerson("the product", product, "", installFolder, [&] {
    return platform::StartProcess(product, "\"" + product + "\"", installFolder);
  });
}
