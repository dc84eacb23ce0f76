# The installed game's icons, from its splash picture: its heart and flower
# at 192 and 512 pixels, and a maskable one with the heart well inside the
# circle a launcher may cut (the middle 80 %).
#   python3 make-icons.py Splash_Screen.png OUT_DIR
import sys
from PIL import Image

splash = Image.open(sys.argv[1]).convert('RGB')
out = sys.argv[2]
cx, cy = 384, 430  # the heart, in the 768 x 1024 splash
def square(half):
    return splash.crop((cx - half, cy - half, cx + half, cy + half))
for size in (192, 512):
    square(205).resize((size, size), Image.LANCZOS).save(f'{out}/icon-{size}.png', optimize=True)
square(245).resize((512, 512), Image.LANCZOS).save(f'{out}/icon-maskable-512.png', optimize=True)
