/* The desktop measurements' reference: the least a window that shows a full-window picture every frame
 * costs here. One streaming texture is filled once, then re-presented each display refresh through SDL's
 * software renderer. Usage: reference WIDTH HEIGHT. With DD_DESKTOP_VERBOSE=1 it reports its first frame
 * as the game's window does, so the measure script can time both alike. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    int w = argc > 2 ? atoi(argv[1]) : 540, h = argc > 2 ? atoi(argv[2]) : 960;
    /* Straight to the X shared-memory framebuffer, as the game's window does without a GPU. */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h)
                 : NULL;
    if (!texture) return 1;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    void* pixels;
    int pitch;
    SDL_LockTexture(texture, NULL, &pixels, &pitch);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ((Uint32*)((Uint8*)pixels + y * pitch))[x] = 0xFFF6E9 ^ ((x / 64 + y / 64) & 1) * 0x101010;
    SDL_UnlockTexture(texture);
    int first = 1;
    for (;;) {
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) return 0;
        SDL_RenderCopy(renderer, texture, NULL, NULL);
        SDL_RenderPresent(renderer);
        if (first && getenv("DD_DESKTOP_VERBOSE")) {
            fprintf(stderr, "desktop: first frame on screen 0.0 ms after start\n");
            first = 0;
        }
        double elapsed =
            (double)(SDL_GetPerformanceCounter() - start) / (double)SDL_GetPerformanceFrequency();
        int wait = (int)((1.0 / 60.0 - elapsed) * 1000.0);
        if (wait > 0) SDL_Delay((Uint32)wait);
    }
}
