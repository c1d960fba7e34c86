#pragma once

#include "engine/log/Logging.h"

// Every line of the network library goes to the log named "Network".
#define NETLOG(level, msg) TLOG_NAMED("Network", level, msg)
