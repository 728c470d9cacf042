/*
 * Ties the lower-case strings used in content to the enumerators for fills, gradients, font faces
 * and text alignment, one table per enum, written at global scope with full tolva:: names.
 */
#pragma once
// Content names of the UI's enumerations.
#include "engine/core/describe.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/text.h"

// The string is "radial" though the enumerator is Radial360; an Image of type Filled draws "none"
// as horizontal.
TOLVA_ENUM(tolva::FillMethod, {{"none", tolva::FillMethod::None},
                               {"horizontal", tolva::FillMethod::Horizontal},
                               {"vertical", tolva::FillMethod::Vertical},
                               {"radial", tolva::FillMethod::Radial360}});
// "none", "horizontal" and "vertical" also name fill methods, so a string has meaning only
// together with its enum.
TOLVA_ENUM(tolva::GradientDir, {{"none", tolva::GradientDir::None},
                                {"horizontal", tolva::GradientDir::Horizontal},
                                {"vertical", tolva::GradientDir::Vertical},
                                {"corners", tolva::GradientDir::Corners}});
TOLVA_ENUM(tolva::FontFace, {{"display", tolva::FontFace::Display},
                             {"regular", tolva::FontFace::Regular},
                             {"medium", tolva::FontFace::Medium},
                             {"semibold", tolva::FontFace::SemiBold},
                             {"bold", tolva::FontFace::Bold}});
TOLVA_ENUM(tolva::TextAlign, {{"left", tolva::TextAlign::Left},
                              {"center", tolva::TextAlign::Center},
                              {"right", tolva::TextAlign::Right}});
// The centre is "middle" here but "center" in TextAlign.
TOLVA_ENUM(tolva::TextVAlign, {{"top", tolva::TextVAlign::Top},
                               {"middle", tolva::TextVAlign::Middle},
                               {"bottom", tolva::TextVAlign::Bottom}});
