#include "assistant/states/StateWithTimer.h"

#include "engine/log/Logging.h"

void StateWithTimer::OnLeave(Robot&)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    _timer.elapsed = 0;
}
