/* A stand-in for the vendors' device libraries, loaded by the platform
 * tests through the same calls as a real reader or fingerprint engine.
 * Built without CVR_Read_Content (FAKE_WITHOUT_READ) it is a library that
 * lacks a call. The fake_* calls let a test set up and inspect it. */

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

/* ---- ID-card reader ---- */

static int last_port = -1;
static int closes = 0;

EXPORT int CVR_InitComm(int port)
{
    last_port = port;
    return port == 1003 ? 1 : 0;
}

EXPORT void GetManuID(int32_t *id)
{
    *id = 305419896;
}

EXPORT int CVR_Authenticate(void)
{
    return 1;
}

#ifndef FAKE_WITHOUT_READ
/* the vendor's library writes into the current folder */
EXPORT int CVR_Read_Content(int active)
{
    FILE *f = fopen("wz.txt", "wb");
    if (!f)
        return 0;
    /* "AB" in UTF-16LE */
    fwrite("A\0B\0", 1, 4, f);
    fclose(f);
    return active == 1 ? 1 : 0;
}
#endif

EXPORT int CVR_CloseComm(void)
{
    ++closes;
    return 1;
}

EXPORT int fake_last_port(void)
{
    return last_port;
}

EXPORT int fake_closes(void)
{
    return closes;
}

/* ---- fingerprint engine ---- */

static int events[64][2];
static int event_count = 0;
static int event_next = 0;
static int registering = 0;
static int presses = 0;
static int ended = 0;
static char template_text[4096];

EXPORT void fake_queue_event(int kind, int value)
{
    if (event_count < 64) {
        events[event_count][0] = kind;
        events[event_count][1] = value;
        ++event_count;
    }
}

EXPORT void fake_set_template(const char *text)
{
    strncpy(template_text, text, sizeof template_text - 1);
}

EXPORT int fake_presses(void)
{
    return presses;
}

EXPORT int fake_ended(void)
{
    return ended;
}

EXPORT int fpe_init(int sensor_index)
{
    ended = 0;
    return sensor_index == 0 ? 0 : 3;
}

static int copy_out(const char *text, char *buf, int size)
{
    int n = (int)strlen(text);
    if (buf && n < size)
        memcpy(buf, text, (size_t)n + 1);
    return n;
}

EXPORT int fpe_sensor_sn(char *buf, int size)
{
    return copy_out("SN-42", buf, size);
}

EXPORT void fpe_begin_enroll(int count)
{
    registering = 1;
    presses = count;
}

EXPORT void fpe_cancel_enroll(void)
{
    registering = 0;
}

EXPORT int fpe_is_register(void)
{
    return registering;
}

EXPORT int fpe_poll(int *value)
{
    if (event_next >= event_count)
        return 0;
    *value = events[event_next][1];
    int kind = events[event_next][0];
    ++event_next;
    if (kind == 3)
        registering = 0;
    return kind;
}

EXPORT int fpe_template(char *buf, int size)
{
    return copy_out(template_text, buf, size);
}

EXPORT int fpe_image(unsigned char *grey, int size, int *width, int *height)
{
    *width = 4;
    *height = 3;
    if (grey && size >= 12)
        for (int i = 0; i < 12; ++i)
            grey[i] = (unsigned char)(i * 20);
    return 12;
}

/* the terminals' form: the template behind a mark */
EXPORT int fpe_convert(const char *tmpl, char *out, int size)
{
    if (!tmpl[0])
        return -1;
    static char converted[4200];
    snprintf(converted, sizeof converted, "T%s", tmpl);
    return copy_out(converted, out, size);
}

EXPORT void fpe_end(void)
{
    ended = 1;
    registering = 0;
}
