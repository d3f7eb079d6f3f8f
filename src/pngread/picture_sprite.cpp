/*
 * Turns decoded pixels into attributes, by one of two routes. Indexed pixels go through a table
 * from PNG entry to attribute, which settles for the nearest colour; direct pixels have to match a
 * palette colour exactly. Either route stops at the first pixel it refuses and returns with the
 * error set and the sprite only partly filled, so ok() has to be asked before the sprite is used.
 */
#include "pngread/picture_sprite.h"

#include <set>
#include <tuple>

#include "pngread/default_colours.h"

namespace morv::pngread {

namespace {

// Pixels are counted row by row from 0: k = 13 in a width of 5 gives "(3, 2)".
std::string at(std::size_t k, int width) {
    const auto w = static_cast<std::size_t>(width);
    return "(" + std::to_string(k % w) + ", " + std::to_string(k / w) + ")";
}

Rgb rgb(const Rgba& c) { return {c.r, c.g, c.b}; }

}  // namespace

std::string colourKind(const Palette& palette) {
    return palette == defaultPalette() ? "default colour" : "palette colour";
}

PictureAttributes pictureAttributes(const DecodedPng& png, const Palette& palette) {
    PictureAttributes result;
    spritefile::SpritePixels& sprite = result.sprite;
    sprite.width = png.width;
    sprite.height = png.height;
    const std::size_t count = static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height);
    sprite.attributes.resize(count);

    if (png.indexed) {
        // -1 marks an entry no pixel has used yet. Entries are judged at their first use, so an
        // unused transparent one does no harm, and a changed colour is listed once however many
        // pixels have it.
        std::vector<int> mapped(png.palette.size(), -1);
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint8_t index = png.indices[k];
            // Has to come before the reads of png.palette and mapped, which both have one element
            // for each PNG entry.
            if (index >= png.palette.size()) {
                result.error = "pixel " + at(k, png.width) + " uses palette entry " + std::to_string(index) + " of " +
                               std::to_string(png.palette.size());
                return result;
            }
            const Rgba& c = png.palette[index];
            if (c.a != 255) {
                result.error = "pixel " + at(k, png.width) + " is transparent; a sprite has no transparency";
                return result;
            }
            if (mapped[index] < 0) {
                mapped[index] = nearestAttribute(palette, rgb(c));
                if (!exactAttribute(palette, rgb(c))) {
                    result.changedColours.push_back(hexColour(rgb(c)) + " -> " + std::to_string(mapped[index]) + " (" +
                                                    hexColour(palette[static_cast<std::size_t>(mapped[index])]) + ")");
                }
            }
            sprite.attributes[k] = static_cast<std::uint8_t>(mapped[index]);
        }
        return result;
    }

    // Counted first, so that a photograph is called what it is rather than
    // reported by its first odd pixel.
    std::set<std::tuple<int, int, int>> distinct;
    // Alpha is left out of the key, so transparent pixels count by their colour too, and too many
    // colours are reported before any transparency.
    for (const Rgba& c : png.pixels) {
        distinct.insert({c.r, c.g, c.b});
    }
    if (distinct.size() > 16) {
        result.error = "the picture has " + std::to_string(distinct.size()) + " colours; a sprite has at most 16";
        return result;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const Rgba& c = png.pixels[k];
        if (c.a != 255) {
            result.error = "pixel " + at(k, png.width) + " is transparent; a sprite has no transparency";
            return result;
        }
        const auto attribute = exactAttribute(palette, rgb(c));
        if (!attribute) {
            result.error = "pixel " + at(k, png.width) + " has colour " + hexColour(rgb(c)) + ", not one of the 16 " +
                           colourKind(palette) +
                           "s (only an indexed PNG of at most 16 entries"
                           " is mapped to the nearest)";
            return result;
        }
        sprite.attributes[k] = static_cast<std::uint8_t>(*attribute);
    }
    return result;
}

}  // namespace morv::pngread
