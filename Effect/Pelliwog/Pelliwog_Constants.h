// The effect's identity and flag words (its parameters are declared in Pelliwog_Parameters.h).
//
// The EFFECT_* values are preprocessor definitions because the description resource is built from
// them too: the registration call, global setup and the resource must never disagree.
#pragma once

#define EFFECT_NAME "Pelliwog"
#define EFFECT_MATCH_NAME "Pelliwog"
#define EFFECT_CATEGORY "Distort"
#define EFFECT_ENTRY_POINT "EffectMain"
#define EFFECT_SUPPORT_URL "https://pelliwog.example/issues"

#define EFFECT_KIND 0x65464B54  // 'eFKT': an effect plug-in
#define EFFECT_API_VERSION_MAJOR 13
#define EFFECT_API_VERSION_MINOR 29
#define EFFECT_RESERVED_INFO 8

#define EFFECT_MAJOR_VERSION 1
#define EFFECT_MINOR_VERSION 0
// Host version word: version 1 (bits 19-21), subversion 0, fix 0, stage 3 = release (bits 9-10),
// build 1 (bits 0-8).
#define EFFECT_VERSION 0x00080601

// NON_PARAM_VARY | PIX_INDEPENDENT | DEEP_COLOR_AWARE | SEND_UPDATE_PARAMS_UI
#define EFFECT_OUT_FLAGS 0x06000404
// SUPPORTS_SMART_RENDER | FLOAT_COLOR_AWARE | SUPPORTS_THREADED_RENDERING
#define EFFECT_OUT_FLAGS2 0x08001400

static_assert(sizeof(EFFECT_SUPPORT_URL) - 1 == 31,
              "the description resource's layout assumes a 31-character support address");
static_assert(((EFFECT_VERSION >> 19) & 0x7) == EFFECT_MAJOR_VERSION &&
                  ((EFFECT_VERSION >> 15) & 0xF) == EFFECT_MINOR_VERSION,
              "the About text's version must match the version word");
