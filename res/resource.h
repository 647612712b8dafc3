/* Symbols of Pennora's resources. Plain #define lines: the resource compiler's
   preprocessor reads this file as well as the compiler. */
#ifndef PENNORA_RESOURCE_H
#define PENNORA_RESOURCE_H

/* Dialog templates; 102 also names the tester's dialog initialisation data. */
#define IDD_ABOUT 100
#define IDD_TESTER 102

/* Strings */
#define IDS_ABOUT_MENU 101

/* Icons and bitmaps */
#define IDI_APP 128
#define IDI_SAMPLE 130
#define IDB_TEXTURE 134

/* Controls of the tester dialog */
#define IDC_POS_TOP 1001
#define IDC_POS_RIGHT 1002
#define IDC_POS_BOTTOM 1003
#define IDC_POS_LEFT 1004
#define IDC_CAPTION 1005
#define IDC_TITLE 1006
#define IDC_FILL_FLAT 1009
#define IDC_FILL_GRADIENT 1010
#define IDC_EDGE_X 1011
#define IDC_CAPTION_X 1012
#define IDC_EDGE_Y 1013
#define IDC_CAPTION_Y 1014
#define IDC_FILL_TEXTURE 1015
#define IDC_SIZE 1016
#define IDC_COLOUR1 1019
#define IDC_COLOUR2 1020
#define IDC_HORZ_ALIGN 1022
#define IDC_VERT_ALIGN 1023

/* The banner's control id in the tester dialog */
#define IDC_BANNER 0xFFF0

/* The system-menu command that opens the About box; the system keeps the low
   four bits of system commands for itself. */
#define ID_SYS_ABOUT 0x0010

#endif
