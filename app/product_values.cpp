// Definitions of the product values.
#include "app/product_values.h"

#include "app/service_endpoints.h"

// Defines the product's constant texts and two changeable globals; kHomeUrl is built once, from
// the built-in web host.
const std::string kProductName = "Tessaron Pellomar Transfer";
const std::string kPublisher = "Tessaron Technology Co., Ltd";
const std::string kHomeUrl = "https://" + BuiltInEndpoints().webHost;

std::string g_productVersion = kInitialProductVersion;
std::string g_installBaseDir;
