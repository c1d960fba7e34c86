#pragma once

#include "assistant/robot/EGameState.h"

class Robot;

// The village is on screen: back to the search when a restart cut one short, else the village
// state.
void RequestVillageOrResumedSearch(Robot& robot);

// The state a screen judged by Robot::JudgeScreenState belongs to: the village (or the search a
// restart cut short) for the village, else the judged state itself, eUnknown included.
void RequestStateOfScreen(Robot& robot, EGameState judged);
