#include "app/models/server_configs.h"

#include "json/number_format.h"

namespace tarn::app {

std::vector<std::string> NetworkProtocolConfig::get_args() const {
  return {"--host", host, "--port", std::to_string(port)};
}

std::vector<std::string> MouseEventHandlerConfig::get_args() const {
  std::string value;
  json::append_double(value, sensitivity, json::ExponentStyle::Json);
  return {"--sensitivity", value, "--invert", invert ? "true" : "false"};
}

}  // namespace tarn::app
