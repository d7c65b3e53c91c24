// The common exchange of the version query and the statistics reports.
#include "net/service_exchange.h"

#include "net/extract_between.h"
#include "net/http_client.h"

// Sends one blocking POST and judges success by the answer's text alone, not by Post's result
// code.
ServiceAnswer ExchangeWithService(const std::string& url, const std::string& body) {
  ResponseBuffer response;
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.response = &response;
  request.body = body.c_str();
  request.bodyLength = static_cast<long>(body.size());
  request.timeoutSeconds = 10;
  HttpClient::Post(std::move(request));

  ServiceAnswer answer;
  // Must precede Release, which sets length to 0.
  answer.text = response.Text();
  response.Release();
  // The code must be a bare digit: {"code":0, succeeds, {"code":"0", does not.
  answer.succeeded = ExtractBetween(answer.text, "{\"code\":", ",") == "0";
  return answer;
}
