/*
 * calldll.h: how the setup program calls functions of a library that an
 * install script loads with LOADDLL and calls with CALLDLL.
 *
 *   LOADDLL={o}TOOLS.SO
 *   PARAMDLL=some text
 *   CALLDLL=TOOLS.SO,CheckMachine,FUNCCHAR,GoodLabel,BadLabel
 *
 * The library is a shared library of the host, loaded with dlopen. A
 * function is named by its exported C name; a number n instead names the
 * export "Ordinal<n>" (CALLDLL=TOOLS.SO,7,PROC calls Ordinal7), since host
 * libraries have no ordinals.
 *
 * The third field of CALLDLL is the kind: a number 0 to 7 or its name.
 * The kinds that return a number choose a label: a result r of 0 or more
 * continues the script after the label in field r + 3 of the line (the
 * fourth field for 0), if the line has that field. Numbers are 32-bit.
 *
 * Texts are zero-terminated and live in buffers of TIDEWELL_DLL_TEXT_SIZE
 * bytes; a function may change them (at most TIDEWELL_DLL_TEXT_SIZE - 1
 * characters). The setup program takes the changed texts back after the
 * call: the parameter for the next CALLDLL, and through the data block the
 * source, target and current directories of the run and the default
 * directory.
 */
#ifndef TIDEWELL_SETUP_CALLDLL_H
#define TIDEWELL_SETUP_CALLDLL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TIDEWELL_DLL_TEXT_SIZE 256
#define TIDEWELL_DLL_TEXT_CAPACITY 255

/* The data block of PROCDATA and FUNCDATA. */
typedef struct TidewellDllData {
    void* window;            /* the setup window's handle; NULL in batch form */
    void* instance;          /* the setup program's instance; NULL on this host */
    void* windowObject;      /* the setup window object, as PROCSELF gets it */
    char* sourceDirectory;   /* with trailing backslash */
    char* targetDirectory;   /* with trailing backslash */
    char* currentDirectory;  /* with trailing backslash */
    char* defaultDirectory;  /* the #DEFAULTDIR value */
    char* parameter;         /* the PARAMDLL text */
    int32_t capacity;        /* 255 for each of the five texts */
} TidewellDllData;

/* 0 PROC: no argument. */
typedef void (*TidewellProc)(void);
/* 1 PROCCHAR: the PARAMDLL text and its capacity (255). */
typedef void (*TidewellProcChar)(char* parameter, int32_t capacity);
/* 2 FUNC: no argument; returns a number. */
typedef int32_t (*TidewellFunc)(void);
/* 3 FUNCCHAR: the PARAMDLL text and its capacity; returns a number. */
typedef int32_t (*TidewellFuncChar)(char* parameter, int32_t capacity);
/* 4 PROCDATA: the data block. */
typedef void (*TidewellProcData)(TidewellDllData* data);
/* 5 FUNCDATA: the data block; returns a number. */
typedef int32_t (*TidewellFuncData)(TidewellDllData* data);
/* 6 PROCSELF: the setup window object. */
typedef void (*TidewellProcSelf)(void* windowObject);
/* 7 FUNCSELF: the setup window object; returns a number. */
typedef int32_t (*TidewellFuncSelf)(void* windowObject);

#ifdef __cplusplus
}
#endif

#endif /* TIDEWELL_SETUP_CALLDLL_H */
