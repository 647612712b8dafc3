// pennora-shot with another program: starts it with the channel (channel.h)
// that its entry point finds, hands it the request, and waits for it to end.
#pragma once

#include "channel.h"

#include <string>
#include <utility>
#include <vector>

namespace pennora_shot {

// The exit status pennora-shot ends with: the run's as the program reports it;
// 1 when the program ended without reporting one (it is no Pennora program, or
// it crashed or left before the script's end); 2 when it could not be started
// or the request could not be made.
// `environment` is set in the program's environment besides the channel. A
// program still running `limit_seconds` after it started (0: no limit) is
// asked to end (SIGTERM), then made to (SIGKILL), and the run fails (1).
int run_program(const std::vector<std::string>& program, const Request& request,
                const std::vector<std::pair<std::string, std::string>>& environment = {},
                int limit_seconds = 0);

} // namespace pennora_shot
