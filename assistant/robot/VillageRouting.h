#pragma once

class Robot;

// The village is on screen: back to the search when a restart cut one short, else the village
// state.
void RequestVillageOrResumedSearch(Robot& robot);
