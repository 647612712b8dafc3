// The ids of the controls tests' dialog (fixture.rc).
#pragma once

#define FIXTURE_DIALOG 200
#define FIXTURE_BROKEN_INIT 201
#define ID_TEXT 100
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
