// Definitions of the product values.
#include "product/product_values.h"

#include "product/service_endpoints.h"

const std::string kProductName = "Tessaron Pellomar Transfer";
const std::string kPublisher = "Tessaron Technology Co., Ltd";
// Built during static initialisation from the built-in set, not from Endpoints(), so replacing the
// endpoints later leaves it unchanged.
const std::string kHomeUrl = "https://" + BuiltInEndpoints().webHost;

std::string g_productVersion = kInitialProductVersion;
std::string g_installBaseDir;
