#pragma once
#include <cstdint>

#include "movie/movie_value.h"

// A HUD movie object of the host; only its two virtual operations are used.
struct HudMovie;

// The movie behind the holder word (a form's movie word, after the widget's form word),
// or null when the pointer chain does not lead to a live host movie.
HudMovie *IsHostMovie(const void *holder);
// A button widget's movie: the form at offset 4 of the widget, the movie at offset 4 of the form.
HudMovie *WidgetMovie(const void *widget);

// Virtual slot 11: the value at an absolute "_root." path (mode 0).
void SetPathValue(HudMovie *movie, const char *path, const MovieValue &value);
// Virtual slot 18: a function of the movie; result may be null. True when the movie ran it.
bool CallFunction(HudMovie *movie, const char *name, MovieValue *result, const MovieValue *args, uint32_t count);

// The HUD commands the add-on uses.
void MovieSetVisible(HudMovie *movie, const char *path, bool visible);
bool MovieInstanceExists(HudMovie *movie, const char *path);
bool MovieDuplicateClip(HudMovie *movie, const char *slashSource, const char *name);
void MovieSetPosition(HudMovie *movie, const char *path, double x, double y);
void MovieSetScale(HudMovie *movie, const char *path, double x, double y);
void MovieSetTextColor(HudMovie *movie, const char *path, uint32_t color);
void MovieSetText(HudMovie *movie, const char *path, const char *text);
