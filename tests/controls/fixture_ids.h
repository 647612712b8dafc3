// The ids of the controls tests' dialog (fixture.rc).
#pragma once

#define FIXTURE_DIALOG 200
#define FIXTURE_BROKEN_INIT 201
#define ID_TEXT 100
// Accepts digits only: typing "1a2-3 " leaves "123" and sends three EN_CHANGE.
#define ID_NUMBER 101
#define ID_SECOND_NUMBER 102
#define ID_RADIO_ONE 110
#define ID_RADIO_TWO 111
#define ID_RADIO_THREE 112
#define ID_SWATCH 120
#define ID_LIST 130
#define ID_PICTURE 140
#define ID_FIXTURE_ICON 300
#define ID_FRAME 150

// The mnemonics dialog (FIXTURE_MNEMONICS).
#define FIXTURE_MNEMONICS 202
#define ID_M_NAME_LABEL 400
#define ID_M_NAME 401
#define ID_M_CITY_LABEL 402
#define ID_M_CITY 403
#define ID_M_BOLD 404
#define ID_M_LEFT 405
#define ID_M_RIGHT 406
#define ID_M_OPTIONS 407
#define ID_M_WRAP 408
#define ID_M_NOPREFIX 409
#define ID_M_AMPERSAND 410
#define ID_M_UNMARKED 411
#define ID_M_APPLY 412
// Answers to the same letter as ID_M_ADD, so repeated Alt+A moves the focus between the two and
// clicks neither.
#define ID_M_ADD 413
#define ID_M_ZAP 414
// Disabled, so Alt+Z passes it over and the focus stays put.
#define ID_M_GO 415

// The labels dialog (FIXTURE_LABELS).
#define FIXTURE_LABELS 203
#define ID_L_LEFT 500
#define ID_L_RIGHT 501
#define ID_L_CENTRE 502
#define ID_L_FAR 503
#define ID_L_TALL 504
// Keeps its template width because ID_L_NEIGHBOUR is in the way.
#define ID_L_CROWDED 505
#define ID_L_NEIGHBOUR 506
#define ID_L_FITS 507
