// Game information and switch settings of Red Baron.
#include "drivers/machine_texts.h"

const char kRedBaronGameInfo[] =
    "Game Information for Red Baron\r\n"
    "\r\n"
    "Not Available";

const char kRedBaronSwitchInfo[] =
    "Switch Settings for Red Baron\r\n"
    "\r\n"
    "Not Available";
