#pragma once
#include "support/simulatorfixture.h"
