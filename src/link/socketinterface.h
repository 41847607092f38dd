#pragma once
// The one connection to the instrument.

class CSocketInterface {};
