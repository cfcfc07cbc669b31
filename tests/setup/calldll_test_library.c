/* A library for the CALLDLL tests: one function of each kind, each of
 * which leaves a trace that the test reads back through TestTrace. */

#include "setup/calldll.h"

#include <stdio.h>
#include <string.h>

static char trace[8192];
static void* lastWindow;

static void note(const char* text)
{
    size_t used = strlen(trace);
    snprintf(trace + used, sizeof trace - used, "%s;", text);
}

const char* TestTrace(void) { return trace; }
void* TestLastWindow(void) { return lastWindow; }
void TestReset(void)
{
    trace[0] = '\0';
    lastWindow = NULL;
}

void Proc(void) { note("PROC"); }

void ProcChar(char* parameter, int32_t capacity)
{
    char text[300];
    snprintf(text, sizeof text, "PROCCHAR %s %d", parameter, capacity);
    note(text);
    snprintf(parameter, (size_t)capacity + 1, "changed by PROCCHAR");
}

int32_t Func1(void)
{
    note("FUNC");
    return 1;
}

int32_t FuncChar(char* parameter, int32_t capacity)
{
    char text[300];
    snprintf(text, sizeof text, "FUNCCHAR %s", parameter);
    note(text);
    return 0;
}

void ProcData(TidewellDllData* data)
{
    char text[1400];
    snprintf(text, sizeof text, "PROCDATA %s|%s|%s|%s|%s|%d", data->sourceDirectory, data->targetDirectory,
             data->currentDirectory, data->defaultDirectory, data->parameter, data->capacity);
    note(text);
    lastWindow = data->windowObject;
    snprintf(data->currentDirectory, (size_t)data->capacity + 1, "C:\\APP\\SUB\\");
}

int32_t FuncData(TidewellDllData* data)
{
    char text[300];
    snprintf(text, sizeof text, "FUNCDATA %s", data->currentDirectory);
    note(text);
    return 5; /* beyond the labels of the line: no jump */
}

void ProcSelf(void* window)
{
    note(window == lastWindow ? "PROCSELF same" : "PROCSELF other");
}

int32_t FuncSelf(void* window)
{
    note("FUNCSELF");
    return window ? 0 : -1;
}

void Ordinal7(void) { note("ORDINAL7"); }

/* A very long parameter must stay inside its buffer. */
void Fill(char* parameter, int32_t capacity)
{
    memset(parameter, 'x', (size_t)capacity);
    parameter[capacity] = '\0';
}
