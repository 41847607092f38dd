#pragma once
// The instrument command object: one operation per instrument command.

class COTDRCommand {};
