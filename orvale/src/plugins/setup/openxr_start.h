#pragma once

#include "common_kvo/cli_args.h"
#include "data/start_options.h"

namespace orvale::plugins::setup {

// The record's device kind is OpenXR, or the command line's kind is "openxr" in any case.
bool is_openxr_start(const common_kvo::CliArgs& cli, const OrvaleArgs& args);

}  // namespace orvale::plugins::setup
