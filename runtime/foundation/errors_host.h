// The host stand-in for the message box: a hook that sees every box the
// runtime would show, so tests can check the text, the title and the style.
#pragma once

#include <cstdint>

// Called for each box that would be shown (never in silent mode), with the
// title already chosen by the title rule. Null (the default) writes the box
// to standard error instead.
typedef void (*MessageHook)(const char* text, const char* title, uint32_t style);

// Installs `hook` and returns the one it replaces.
MessageHook SetMessageHook(MessageHook hook);

// The answer of the boxes shown from now on (outside silent mode); 0, the
// default, answers as a user who goes on would. Returns the previous one.
int32_t SetMessageAnswer(int32_t answer);
