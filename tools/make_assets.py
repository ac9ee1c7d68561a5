#!/usr/bin/env python3
"""Writes the game's data files: the models (data/objects/*.x), the textures
(data/textures/*.bmp) and the gait table (data/desk.txt).

Run without arguments to rewrite data/. `--check` regenerates everything into a
temporary folder and compares it byte for byte with data/; it exits with status 1
and names every file that differs, is missing or was not made here.

Standard library only, no network, no clock, no random state: the same bytes on
every run. Everything is checked before anything is written (closed meshes show
their outside, the terrain covers the world and stays walkable, the textures fit the
wraps the game puts on them, the gait vectors are unit length and at right angles),
and a failed check names the file.

Conventions: left-handed coordinates, y up; a face shows on the side that
cross(b - a, c - a) of its first three corners points to. Bodies face -z.
"""

import argparse
import math
import pathlib
import struct
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parent.parent
DATA = REPO / "data"


class AssetError(Exception):
    """A generated file failed one of its checks; the message names the file."""


def require(condition, file_name, message):
    if not condition:
        raise AssetError(f"{file_name}: {message}")


# ---------------------------------------------------------------------------
# Small vector helpers (tuples of three floats).

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return tuple(lerp(x, y, t) for x, y in zip(c0, c1))


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def face_normal(points):
    """cross(b - a, c - a) of the first three corners: points to the visible side."""
    return cross(sub(points[1], points[0]), sub(points[2], points[0]))


# ---------------------------------------------------------------------------
# Meshes.

WHITE = (1.0, 1.0, 1.0)


class Mesh:
    """Vertices, faces (corner indices in drawing order) and one material per face.

    Closed meshes are built from closed parts that share no vertices with each other;
    `closed` tells the checks whether every part must enclose a volume.
    """

    def __init__(self, name, closed=True):
        self.name = name
        self.closed = closed
        self.vertices = []
        self.faces = []
        self.face_colours = []

    def add_vertex(self, p):
        self.vertices.append(tuple(float(c) for c in p))
        return len(self.vertices) - 1

    def add_face(self, corners, colour=WHITE):
        self.faces.append(tuple(corners))
        self.face_colours.append(tuple(round(c, 3) for c in colour))

    def materials(self):
        """Distinct face colours in order of first use, and each face's index into them."""
        palette, index = [], []
        for colour in self.face_colours:
            if colour not in palette:
                palette.append(colour)
            index.append(palette.index(colour))
        return palette, index


def fan_polygons(ring):
    """Splits a convex polygon (vertex indices in order) into quads (and one triangle
    when the count requires it), each keeping the polygon's winding."""
    polygons, k = [], 1
    while k + 2 < len(ring):
        polygons.append((ring[0], ring[k], ring[k + 1], ring[k + 2]))
        k += 2
    if k + 1 < len(ring):
        polygons.append((ring[0], ring[k], ring[k + 1]))
    return polygons


def add_loft(mesh, rings, colour_of=None):
    """Adds a closed solid through horizontal rings, bottom to top. Each ring is
    (y, [(x, z), ...]) with its points running from +x towards +z (the same count in
    every ring). Side faces are quads, the caps convex polygons split into quads.
    colour_of(normal) gives a face's colour (white when None)."""
    colour_of = colour_of or (lambda normal: WHITE)
    indices = [[mesh.add_vertex((x, y, z)) for x, z in points] for y, points in rings]
    count = len(indices[0])

    def add(corners):
        mesh.add_face(corners, colour_of(normalize(face_normal([mesh.vertices[i] for i in corners]))))

    for lower, upper in zip(indices, indices[1:]):
        for k in range(count):
            j = (k + 1) % count
            add((lower[k], upper[k], upper[j], lower[j]))
    for polygon in fan_polygons(indices[0]):  # this order faces down
        add(polygon)
    for polygon in fan_polygons(indices[-1][::-1]):  # reversed, it faces up
        add(polygon)


def circle(sides, radius, phase=0.0):
    return [(radius * math.cos(phase + 2 * math.pi * k / sides), radius * math.sin(phase + 2 * math.pi * k / sides))
            for k in range(sides)]


def rectangle(x0, x1, z0, z1):
    return [(x1, z0), (x1, z1), (x0, z1), (x0, z0)]


def add_box(mesh, x0, x1, y0, y1, z0, z1, colour_of=None):
    add_loft(mesh, [(y0, rectangle(x0, x1, z0, z1)), (y1, rectangle(x0, x1, z0, z1))], colour_of)


def add_uv_sphere(mesh, centre, radius, segments, rings):
    """A sphere of `rings` bands from pole to pole, `segments` around the y axis."""
    cx, cy, cz = centre
    top = mesh.add_vertex((cx, cy + radius, cz))
    ring_indices = []
    for r in range(1, rings):
        polar = math.pi * r / rings
        y = cy + radius * math.cos(polar)
        ring_indices.append([mesh.add_vertex((cx + x, y, cz + z))
                             for x, z in circle(segments, radius * math.sin(polar))])
    bottom = mesh.add_vertex((cx, cy - radius, cz))
    for k in range(segments):
        j = (k + 1) % segments
        first = ring_indices[0]
        mesh.add_face((first[k], top, first[j]))
        for upper, lower in zip(ring_indices, ring_indices[1:]):
            mesh.add_face((lower[k], upper[k], upper[j], lower[j]))
        last = ring_indices[-1]
        mesh.add_face((bottom, last[k], last[j]))


def add_icosphere(mesh, centre, radii):
    """An icosahedron with a vertex at each pole, subdivided once (80 triangles),
    stretched to the semi-axes `radii` about `centre`."""
    latitude = math.atan(0.5)
    points = [(0.0, 1.0, 0.0), (0.0, -1.0, 0.0)]
    for k in range(5):
        a = 2 * math.pi * k / 5
        points.append((math.cos(latitude) * math.cos(a), math.sin(latitude), math.cos(latitude) * math.sin(a)))
    for k in range(5):
        a = 2 * math.pi * k / 5 + math.pi / 5
        points.append((math.cos(latitude) * math.cos(a), -math.sin(latitude), math.cos(latitude) * math.sin(a)))
    upper = list(range(2, 7))
    lower = list(range(7, 12))
    triangles = []
    for k in range(5):
        j = (k + 1) % 5
        triangles += [(0, upper[k], upper[j]), (upper[k], lower[k], upper[j]),
                      (upper[j], lower[k], lower[j]), (1, lower[k], lower[j])]
    # Wind every triangle outwards (the solid is convex and centred on the origin).
    triangles = [t if dot(face_normal([points[i] for i in t]), points[t[0]]) > 0 else (t[0], t[2], t[1])
                 for t in triangles]
    midpoints = {}

    def midpoint(i, j):
        key = (min(i, j), max(i, j))
        if key not in midpoints:
            midpoints[key] = len(points)
            points.append(normalize(tuple((a + b) / 2 for a, b in zip(points[i], points[j]))))
        return midpoints[key]

    subdivided = []
    for a, b, c in triangles:
        ab, bc, ca = midpoint(a, b), midpoint(b, c), midpoint(c, a)
        subdivided += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
    base = len(mesh.vertices)
    for p in points:
        mesh.add_vertex(tuple(centre[i] + radii[i] * p[i] for i in range(3)))
    for t in subdivided:
        mesh.add_face(tuple(base + i for i in t))


# ---------------------------------------------------------------------------
# Mesh checks.

def check_faces(mesh, file_name):
    for number, corners in enumerate(mesh.faces):
        where = f"mesh {mesh.name} face {number}"
        require(len(corners) in (3, 4), file_name, f"{where} has {len(corners)} corners")
        require(len(set(corners)) == len(corners), file_name, f"{where} repeats a corner")
        points = [mesh.vertices[i] for i in corners]
        normal = face_normal(points)
        area = length(normal)
        require(area > 1e-9, file_name, f"{where} has no area")
        if len(points) == 4:
            size = max(length(sub(p, points[0])) for p in points)
            off_plane = abs(dot(sub(points[3], points[0]), normal)) / area
            require(off_plane <= 1e-6 * size, file_name, f"{where} is not flat (corner 4 is {off_plane:g} off)")
            # Convex, wound like its first triangle: every corner turns the same way.
            for k in range(4):
                turn = face_normal([points[k], points[(k + 1) % 4], points[(k + 2) % 4]])
                require(dot(turn, normal) > 0, file_name, f"{where} is not convex")


def check_closed_outward(mesh, file_name):
    """Every edge is used once in each direction (each part is closed and consistently
    wound) and each part encloses a positive volume (so the winding faces outwards)."""
    directed = {}
    for number, corners in enumerate(mesh.faces):
        for k in range(len(corners)):
            edge = (corners[k], corners[(k + 1) % len(corners)])
            require(edge not in directed, file_name,
                    f"mesh {mesh.name}: edge {edge} is used twice in the same direction (faces {directed.get(edge)} and {number})")
            directed[edge] = number
    for (a, b), number in directed.items():
        require((b, a) in directed, file_name, f"mesh {mesh.name}: face {number} has an open edge {a}-{b}")
    # Parts: faces linked through shared vertices.
    parent = list(range(len(mesh.vertices)))

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    for corners in mesh.faces:
        for c in corners[1:]:
            parent[find(c)] = find(corners[0])
    volumes = {}
    for corners in mesh.faces:
        a = mesh.vertices[corners[0]]
        for k in range(1, len(corners) - 1):
            b, c = mesh.vertices[corners[k]], mesh.vertices[corners[k + 1]]
            root = find(corners[0])
            volumes[root] = volumes.get(root, 0.0) + dot(a, cross(b, c)) / 6.0
    for root, volume in volumes.items():
        require(volume > 0, file_name,
                f"mesh {mesh.name}: the part holding vertex {root} shows its inside (volume {volume:g})")


def check_mesh(mesh, file_name):
    require(mesh.faces, file_name, f"mesh {mesh.name} has no faces")
    check_faces(mesh, file_name)
    if mesh.closed:
        check_closed_outward(mesh, file_name)


# ---------------------------------------------------------------------------
# X files (text format).

def num(value):
    """At most six decimals, a period, no exponent, no negative zero."""
    text = f"{value:.6f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Frame:
    def __init__(self, name, matrix, meshes=(), children=()):
        self.name = name
        self.matrix = matrix  # 16 numbers, row-major, translation in elements 13-15
        self.meshes = list(meshes)
        self.children = list(children)


def matrix(linear=((1, 0, 0), (0, 1, 0), (0, 0, 1)), translation=(0, 0, 0)):
    """Row-major 4 x 4 for row vectors (p' = p M): the rows are the images of x, y, z."""
    rows = [list(r) + [0.0] for r in linear] + [list(translation) + [1.0]]
    return [float(v) for row in rows for v in row]


def rotation_y(angle):
    """A positive angle turns +z towards +x."""
    c, s = math.cos(angle), math.sin(angle)
    return ((c, 0, -s), (0, 1, 0), (s, 0, c))


def row_times(v, linear):
    """The row vector v times a 3 x 3 matrix (rows are the images of x, y, z)."""
    return tuple(sum(v[k] * linear[k][i] for k in range(3)) for i in range(3))


def scale(sx, sy, sz):
    return ((sx, 0, 0), (0, sy, 0), (0, 0, sz))


def mesh_text(mesh, indent):
    pad = "  " * indent
    lines = [f"{pad}Mesh {mesh.name} {{", f"{pad}  {len(mesh.vertices)};"]
    for k, (x, y, z) in enumerate(mesh.vertices):
        end = ";" if k == len(mesh.vertices) - 1 else ","
        lines.append(f"{pad}  {num(x)};{num(y)};{num(z)};{end}")
    lines.append(f"{pad}  {len(mesh.faces)};")
    for k, corners in enumerate(mesh.faces):
        end = ";" if k == len(mesh.faces) - 1 else ","
        lines.append(f"{pad}  {len(corners)};{','.join(str(i) for i in corners)};{end}")
    palette, index = mesh.materials()
    lines += [f"{pad}  MeshMaterialList {{", f"{pad}    {len(palette)};", f"{pad}    {len(index)};"]
    for k, i in enumerate(index):
        lines.append(f"{pad}    {i}{';;' if k == len(index) - 1 else ','}")
    for k, (r, g, b) in enumerate(palette):
        lines += [f"{pad}    Material {mesh.name}Material{k} {{",
                  f"{pad}      {num(r)};{num(g)};{num(b)};1;;",
                  f"{pad}      0;",
                  f"{pad}      0;0;0;;",
                  f"{pad}      0;0;0;;",
                  f"{pad}    }}"]
    lines += [f"{pad}  }}", f"{pad}}}"]
    return lines


def frame_text(frame, indent):
    pad = "  " * indent
    values = ",".join(num(v) for v in frame.matrix)
    lines = [f"{pad}Frame {frame.name} {{", f"{pad}  FrameTransformMatrix {{", f"{pad}    {values};;", f"{pad}  }}"]
    for mesh in frame.meshes:
        lines += mesh_text(mesh, indent + 1)
    for child in frame.children:
        lines += frame_text(child, indent + 1)
    lines.append(f"{pad}}}")
    return lines


def x_file(meshes=(), frames=()):
    lines = ["xof 0303txt 0032", ""]
    for mesh in meshes:
        lines += mesh_text(mesh, 0)
    for frame in frames:
        lines += frame_text(frame, 0)
    return ("\n".join(lines) + "\n").encode("ascii")


def single_mesh_file(mesh, file_name):
    check_mesh(mesh, file_name)
    return x_file(meshes=[mesh])


# ---------------------------------------------------------------------------
# The terrain: a heightfield, scaled by 15 in the game and placed at (0, 0, 200).

TERRAIN_SCALE = 15.0
TERRAIN_ORIGIN_Z = 200.0
TERRAIN_CELLS = 40                       # the play area's even grid, in cells per side
TERRAIN_STEP = 2.1                       # model units per cell there (31.5 scene units)
TERRAIN_X0, TERRAIN_Z0 = -12.0, -25.5    # covers model x -10..70, z -23.333..56.667
# Beyond the play area the grid lines spread out, each gap this much wider than the one
# before, until the ground reaches this far from the man's start (scene 0, 0) in every
# direction: the view's depth of 3000 and more, so that a long walk stays on the ground.
TERRAIN_GROWTH = 1.25
TERRAIN_REACH = 8000.0                   # scene units
MIN_REACH = 3000.0                       # scene units: the view's depth
MAX_TRIANGLES = 20000
TERRAIN_TOP = 4.0                        # model height of the highest hill (60 scene units)
MAX_SLOPE_DEGREES = 25.0
PLAY_AREA_STEEPEST = 19.64  # degrees: the steepest face of the play area's hills
# Flat ground around the man's start (scene 0, 0) and the house (scene 10, 10).
FLAT_CENTRE = (5.0 / TERRAIN_SCALE, (5.0 - TERRAIN_ORIGIN_Z) / TERRAIN_SCALE)
FLAT_RADIUS, BLEND_RADIUS = 4.5, 16.0    # model units: 67 and 240 scene units
# Long sines: (amplitude, wavelength, direction, phase), model units (wavelength 20-40 is 300-600 scene).
HILLS = [(1.00, 36.0, 0.35, 0.4), (0.75, 27.0, 2.10, 1.9), (0.55, 21.0, 4.05, 3.3), (0.45, 32.0, 5.30, 5.1)]


# Beyond the play area: the hills fade out over this many model units (150 scene) into swells
# of wavelengths 3,000 to 6,000 scene units.
HILLS_FADE = 10.0
SWELLS = [(1.2, 400.0, 0.8, 0.3), (0.8, 260.0, 2.6, 1.7), (0.5, 200.0, 4.4, 4.0)]


def waves(table, x, z):
    """A sum of long sines: (amplitude, wavelength, direction, phase) in model units."""
    h = 0.0
    for amplitude, wavelength, direction, phase in table:
        along = x * math.cos(direction) + z * math.sin(direction)
        h += amplitude * math.sin(2 * math.pi * along / wavelength + phase)
    return h


def hills(x, z):
    return waves(HILLS, x, z)


def grid_lines(start, low_reach, high_reach):
    """Model coordinates of the grid lines along one axis: the play area's even lines from
    start, then gaps growing by TERRAIN_GROWTH on both sides until low_reach and high_reach
    (model units) are passed. Returns the lines and the index of the first even one."""
    even = [start + i * TERRAIN_STEP for i in range(TERRAIN_CELLS + 1)]
    below, gap = [], TERRAIN_STEP
    while (below[-1] if below else even[0]) > low_reach:
        gap *= TERRAIN_GROWTH
        below.append((below[-1] if below else even[0]) - gap)
    above, gap = [], TERRAIN_STEP
    while (above[-1] if above else even[-1]) < high_reach:
        gap *= TERRAIN_GROWTH
        above.append((above[-1] if above else even[-1]) + gap)
    return below[::-1] + even + above, len(below)


def terrain_grid():
    """The tensor grid's lines in model x and z, and where the play area's lines begin."""
    reach = TERRAIN_REACH / TERRAIN_SCALE
    xs, first_x = grid_lines(TERRAIN_X0, -reach, reach)
    zs, first_z = grid_lines(TERRAIN_Z0, -reach - TERRAIN_ORIGIN_Z / TERRAIN_SCALE,
                             reach - TERRAIN_ORIGIN_Z / TERRAIN_SCALE)
    return xs, zs, first_x, first_z


def outside_play_area(x, z):
    """How far (model units) a point lies outside the play area's even grid; 0 inside."""
    x1, z1 = TERRAIN_X0 + TERRAIN_CELLS * TERRAIN_STEP, TERRAIN_Z0 + TERRAIN_CELLS * TERRAIN_STEP
    return math.hypot(max(TERRAIN_X0 - x, 0.0, x - x1), max(TERRAIN_Z0 - z, 0.0, z - z1))


def swells(x, z):
    """The land beyond the hills: long, low waves that the coarse cells out there can follow."""
    return waves(SWELLS, x, z)


def raw_height(x, z, flat_level):
    r = math.hypot(x - FLAT_CENTRE[0], z - FLAT_CENTRE[1])
    m = smoothstep(FLAT_RADIUS, BLEND_RADIUS, r)
    near = flat_level + m * (hills(x, z) - flat_level)
    # Outside the play area the hills give way to the swells before the cells grow too coarse
    # to follow them (their wavelengths would alias into ridges on the long cells).
    w = smoothstep(0.0, HILLS_FADE, outside_play_area(x, z))
    return near + w * (flat_level + swells(x, z) - near)


def terrain_heights(xs, zs, first_x, first_z):
    """Heights on the grid. They are scaled so that the play area's hills span 0 to
    TERRAIN_TOP; the same hills go on outside it."""
    flat_level = hills(*FLAT_CENTRE)
    raw = [[raw_height(x, z, flat_level) for x in xs] for z in zs]
    play = [row[first_x:first_x + TERRAIN_CELLS + 1] for row in raw[first_z:first_z + TERRAIN_CELLS + 1]]
    low = min(min(r) for r in play)
    high = max(max(r) for r in play)
    return [[TERRAIN_TOP * (h - low) / (high - low) for h in row] for row in raw]


TERRAIN_SUN = normalize((-0.5, 0.75, 0.45))  # the sun the hills are shaded for (a level face is fully lit)
TERRAIN_LEVEL_SHADE = 0.82   # the shade of a level face
TERRAIN_SHADE_CONTRAST = 1.6  # how much a face's tilt towards or away from the sun changes it
TERRAIN_SHADE_FLOOR = 0.45   # a face turned away from the sun keeps at least this much of its colour
TERRAIN_SHADE_LEVELS = 32    # shades are rounded to this many steps, so the file has few materials


def make_terrain(file_name):
    xs, zs, first_x, first_z = terrain_grid()
    heights = terrain_heights(xs, zs, first_x, first_z)
    mesh = Mesh("Terrain", closed=False)
    index = [[mesh.add_vertex((x, heights[j][i], z)) for i, x in enumerate(xs)] for j, z in enumerate(zs)]
    in_play_area = []
    for j in range(len(zs) - 1):
        for i in range(len(xs) - 1):
            a, b, c, d = index[j][i], index[j + 1][i], index[j + 1][i + 1], index[j][i + 1]
            # a (x, z), b (x, z + 1), c (x + 1, z + 1), d (x + 1, z); alternate the diagonal,
            # counted from the play area's first line so that its faces stay as they were.
            if (i - first_x + j - first_z) % 2 == 0:
                mesh.add_face((a, b, c))
                mesh.add_face((a, c, d))
            else:
                mesh.add_face((a, b, d))
                mesh.add_face((b, c, d))
            inside = first_x <= i < first_x + TERRAIN_CELLS and first_z <= j < first_z + TERRAIN_CELLS
            in_play_area += [inside, inside]
    check_mesh(mesh, file_name)
    require(len(mesh.faces) < MAX_TRIANGLES, file_name,
            f"{len(mesh.faces)} triangles, the limit is {MAX_TRIANGLES}")
    slopes = []
    for number, corners in enumerate(mesh.faces):
        n = normalize(face_normal([mesh.vertices[i] for i in corners]))
        require(n[1] > 0, file_name, f"face {number} does not face up")
        slopes.append(math.degrees(math.acos(n[1])))
    # The scene has only an ambient light, so the hills are shaded here, in the faces' colours
    # (which the game multiplies with the grass texture): lit towards the sun, darker away.
    for number, corners in enumerate(mesh.faces):
        n = normalize(face_normal([mesh.vertices[i] for i in corners]))
        # Relative to a level face, with the contrast raised: the hills are gentle.
        light = TERRAIN_LEVEL_SHADE + TERRAIN_SHADE_CONTRAST * (dot(n, TERRAIN_SUN) / TERRAIN_SUN[1] - 1.0)
        light = clamp(light, TERRAIN_SHADE_FLOOR, 1.0)
        level = round(light * TERRAIN_SHADE_LEVELS) / TERRAIN_SHADE_LEVELS
        mesh.face_colours[number] = (level, level, level)
    steepest = max(slopes)
    require(steepest < MAX_SLOPE_DEGREES, file_name,
            f"the steepest face rises {steepest:.2f} degrees (limit {MAX_SLOPE_DEGREES})")
    steepest_in_play_area = max(slope for slope, inside in zip(slopes, in_play_area) if inside)
    require(steepest_in_play_area <= PLAY_AREA_STEEPEST, file_name,
            f"the steepest face of the play area rises {steepest_in_play_area:.3f} degrees, "
            f"more than the {PLAY_AREA_STEEPEST} of its hills")
    scene_x = (xs[0] * TERRAIN_SCALE, xs[-1] * TERRAIN_SCALE)
    scene_z = (zs[0] * TERRAIN_SCALE + TERRAIN_ORIGIN_Z, zs[-1] * TERRAIN_SCALE + TERRAIN_ORIGIN_Z)
    # The ground reaches the view's depth from the man's start (scene 0, 0) every way.
    for name, (low, high) in (("x", scene_x), ("z", scene_z)):
        require(low <= -MIN_REACH and high >= MIN_REACH, file_name,
                f"the ground spans scene {name} {low:.1f}..{high:.1f}, less than {MIN_REACH} either way from 0")
    ys = [v[1] for v in mesh.vertices]
    summary = {
        "faces": len(mesh.faces),
        "scene x": scene_x,
        "scene z": scene_z,
        "scene heights": (min(ys) * TERRAIN_SCALE, max(ys) * TERRAIN_SCALE),
        "max slope (degrees)": steepest,
        "max slope in the play area (degrees)": steepest_in_play_area,
    }
    return x_file(meshes=[mesh]), summary


def terrain_height_at(scene_x, scene_z):
    """The terrain's scene height at a point of the play area, from the same heights the
    mesh has (bilinear on its cells: near enough for the checks of what stands on it)."""
    xs, zs, first_x, first_z = terrain_grid()
    heights = terrain_heights(xs, zs, first_x, first_z)
    x, z = scene_x / TERRAIN_SCALE, (scene_z - TERRAIN_ORIGIN_Z) / TERRAIN_SCALE
    i = max(k for k in range(len(xs) - 1) if xs[k] <= x)
    j = max(k for k in range(len(zs) - 1) if zs[k] <= z)
    u, v = (x - xs[i]) / (xs[i + 1] - xs[i]), (z - zs[j]) / (zs[j + 1] - zs[j])
    h = lerp(lerp(heights[j][i], heights[j][i + 1], u), lerp(heights[j + 1][i], heights[j + 1][i + 1], u), v)
    return h * TERRAIN_SCALE


# ---------------------------------------------------------------------------
# The tree: the game scales it by (5, 20, 5) and stands it on its origin.

TREE_SCALE = (5.0, 20.0, 5.0)
TRUNK_SIDES, TRUNK_RADIUS, TRUNK_TOP = 8, 0.12, 0.6
CROWN_CENTRE, CROWN_RADII = (0.0, 1.075, 0.0), (0.7, 0.625, 0.7)   # crown from y 0.45 to 1.7


def make_tree():
    mesh = Mesh("Tree")
    add_loft(mesh, [(0.0, circle(TRUNK_SIDES, TRUNK_RADIUS)), (TRUNK_TOP, circle(TRUNK_SIDES, TRUNK_RADIUS))])
    trunk_vertices = len(mesh.vertices)
    add_icosphere(mesh, CROWN_CENTRE, CROWN_RADII)
    return mesh, trunk_vertices


def sphere_wrap_v(point, origin=(0.0, 0.0, 0.0)):
    """v of the spherical wraps about +y: the angle from +y, seen from origin, over pi."""
    q = sub(point, origin)
    return math.acos(clamp(q[1] / length(q), -1.0, 1.0)) / math.pi


def tree_leaf_line(mesh, trunk_vertices, file_name):
    """The v where the texture changes from leaves to bark. The game scales the mesh
    before it applies the wrap, so v is taken from the scaled corners: every crown
    corner must lie above the line (in leaves), the trunk below the crown in bark."""
    def scaled(p):
        return tuple(p[i] * TREE_SCALE[i] for i in range(3))

    crown_v = max(sphere_wrap_v(scaled(p)) for p in mesh.vertices[trunk_vertices:])
    top_v = sphere_wrap_v(scaled((TRUNK_RADIUS, TRUNK_TOP, 0.0)))
    crown_bottom = CROWN_CENTRE[1] - CROWN_RADII[1]
    # v along the trunk's sides runs linearly from 0.5 at the foot to top_v at its top.
    trunk_v_at_crown = 0.5 + (top_v - 0.5) * crown_bottom / TRUNK_TOP
    require(crown_v < trunk_v_at_crown, file_name,
            f"crown corners reach v {crown_v:.3f}, below the trunk's v {trunk_v_at_crown:.3f} under the crown")
    return crown_v, trunk_v_at_crown


# ---------------------------------------------------------------------------
# The house: frames House > Walls, Roof, Door, Chimney. Scene units (the game does
# not scale it). The game stands the model's origin on the ground at scene (10, 10), right
# where the man lands, so the House frame moves the building off it: half a turn (the door,
# on the building's own -z side, faces +z, towards the camera behind the man) and a shift to
# the man's left and ahead of him, on the flat ground around the start.

HOUSE_ORIGIN = (10.0, 10.0)              # scene x, z where the game stands the model
HOUSE_TURN = rotation_y(math.pi)
HOUSE_SHIFT = (-45.0, 0.0, -70.0)        # the building's floor centre from the model's origin
LANDING = (0.0, 0.0)                     # scene x, z where the man comes down
LANDING_CLEARANCE = 10.0                 # the least distance from the landing to a wall
HOUSE_LEVEL_TOLERANCE = 3.0              # how far the ground under a corner may lie from the origin's

HOUSE_WIDTH, HOUSE_DEPTH, WALL_HEIGHT = 40.0, 30.0, 20.0
ROOF_HEIGHT, ROOF_OVERHANG = 10.0, 2.0
OCHRE, ROOF_RED, DOOR_BROWN = (0.93, 0.80, 0.52), (0.60, 0.13, 0.10), (0.45, 0.27, 0.13)
WINDOW_BLUE, FRAME_WHITE, BRICK = (0.35, 0.50, 0.62), (0.92, 0.90, 0.85), (0.55, 0.27, 0.20)
SUN = normalize((-0.45, 0.8, -0.4))  # baked shading: the scene light is ambient only


def shaded(base, to_house=lambda n: n):
    """colour_of for add_loft: darkens a face by its normal in house coordinates, as the
    house stands turned in the scene."""
    def colour_of(normal):
        n = normalize(row_times(to_house(normal), HOUSE_TURN))
        light = 0.6 + 0.4 * max(0.0, dot(n, SUN))
        if n[1] < -0.5:
            light = 0.45
        return tuple(c * light for c in base)
    return colour_of


def check_house_place(w, d, file_name):
    """The man lands outside the walls, and the ground under the walls' corners is level
    with the ground under the model's origin, where the game stands it."""
    corners = []
    for x, z in ((-w, -d), (w, -d), (w, d), (-w, d)):
        turned = row_times((x, 0.0, z), HOUSE_TURN)
        corners.append((HOUSE_ORIGIN[0] + HOUSE_SHIFT[0] + turned[0], HOUSE_ORIGIN[1] + HOUSE_SHIFT[2] + turned[2]))
    xs, zs = [c[0] for c in corners], [c[1] for c in corners]
    gap_x = max(min(xs) - LANDING[0], LANDING[0] - max(xs), 0.0)
    gap_z = max(min(zs) - LANDING[1], LANDING[1] - max(zs), 0.0)
    require(math.hypot(gap_x, gap_z) >= LANDING_CLEARANCE, file_name,
            f"the man lands at scene {LANDING}, within {LANDING_CLEARANCE} of the walls "
            f"(x {min(xs):.1f}..{max(xs):.1f}, z {min(zs):.1f}..{max(zs):.1f})")
    base = terrain_height_at(*HOUSE_ORIGIN)
    for x, z in corners:
        below = terrain_height_at(x, z)
        require(abs(below - base) <= HOUSE_LEVEL_TOLERANCE, file_name,
                f"the ground under the wall corner at scene ({x:.1f}, {z:.1f}) lies at {below:.2f}, "
                f"{below - base:+.2f} from the {base:.2f} where the house stands")


def make_house(file_name):
    w, d = HOUSE_WIDTH / 2, HOUSE_DEPTH / 2

    walls = Mesh("WallsMesh")
    add_box(walls, -w, w, 0.0, WALL_HEIGHT, -d, d, shaded(OCHRE))
    # Window panes as thin slabs sunk a little into the walls, with white sills.
    for x in (-12.0, 12.0):
        for z0, z1 in ((-d - 0.3, -d + 0.4), (d - 0.4, d + 0.3)):
            add_box(walls, x - 3.0, x + 3.0, 8.0, 14.0, z0, z1, shaded(WINDOW_BLUE))
            add_box(walls, x - 3.6, x + 3.6, 7.4, 8.0, z0 - 0.3, z1 + 0.3, shaded(FRAME_WHITE))
    for x0, x1 in ((-w - 0.3, -w + 0.4), (w - 0.4, w + 0.3)):
        add_box(walls, x0, x1, 8.0, 14.0, -3.0, 3.0, shaded(WINDOW_BLUE))

    # The roof is modelled with its ridge along local z; the Roof frame turns it a
    # quarter turn (local +z becomes house +x, local +x becomes house -z) and lifts it
    # onto the walls.
    roof_turn = rotation_y(math.pi / 2)

    def roof_to_house(n):
        return row_times(n, roof_turn)

    roof = Mesh("RoofMesh")
    half_span, half_length = d + ROOF_OVERHANG, w + ROOF_OVERHANG
    colour_of = shaded(ROOF_RED, roof_to_house)
    # A triangular prism along z: cross-section (x, y) = (-half_span, 0), (half_span, 0), (0, ROOF_HEIGHT).
    section = [(-half_span, 0.0), (half_span, 0.0), (0.0, ROOF_HEIGHT)]
    back = [roof.add_vertex((x, y, -half_length)) for x, y in section]
    front = [roof.add_vertex((x, y, half_length)) for x, y in section]
    for corners in ((back[0], back[2], back[1]), (front[0], front[1], front[2]),
                    (back[1], back[2], front[2], front[1]), (back[2], back[0], front[0], front[2]),
                    (back[0], back[1], front[1], front[0])):
        normal = normalize(face_normal([roof.vertices[i] for i in corners]))
        roof.add_face(corners, colour_of(normal))

    door = Mesh("DoorMesh")
    add_box(door, -4.0, 4.0, 0.0, 13.0, -0.5, 0.3, shaded(DOOR_BROWN))
    add_box(door, 2.2, 3.0, 6.0, 6.8, -0.9, -0.4, shaded((0.85, 0.72, 0.30)))  # the knob

    # A unit chimney stretched by its frame's scale.
    chimney = Mesh("ChimneyMesh")
    add_box(chimney, -0.5, 0.5, 0.0, 1.0, -0.5, 0.5, shaded(BRICK))

    for mesh in (walls, roof, door, chimney):
        check_mesh(mesh, file_name)
    check_house_place(w, d, file_name)
    house = Frame("House", matrix(HOUSE_TURN, HOUSE_SHIFT), children=[
        Frame("Walls", matrix(), [walls]),
        Frame("Roof", matrix(roof_turn, (0.0, WALL_HEIGHT, 0.0)), [roof]),
        Frame("Door", matrix(translation=(0.0, 0.0, -d)), [door]),
        Frame("Chimney", matrix(scale(3.0, 12.0, 3.0), (10.0, WALL_HEIGHT + 2.0, 6.0)), [chimney]),
    ])
    faces = sum(len(m.faces) for m in (walls, roof, door, chimney))
    return x_file(frames=[house]), faces


# ---------------------------------------------------------------------------
# Body parts (model units; the game scales them).

def make_torso():
    mesh = Mesh("Tors")
    add_loft(mesh, [(0.0, rectangle(-14.0, 14.0, -10.0, 10.0)),     # hips
                    (42.0, rectangle(-20.0, 20.0, -12.0, 12.0)),    # shoulders
                    (50.0, rectangle(-12.0, 12.0, -8.0, 8.0))])     # neck
    return mesh


def make_head():
    mesh = Mesh("Golowa")
    add_uv_sphere(mesh, (0.0, 13.0, 0.0), 12.5, segments=12, rings=8)
    return mesh


def make_limb(name, sides, radius, bottom):
    mesh = Mesh(name)
    ring = circle(sides, radius, phase=math.pi / sides)
    add_loft(mesh, [(bottom, ring), (0.0, ring)])
    return mesh


# ---------------------------------------------------------------------------
# Textures: 24-bit uncompressed BMP, bottom-up rows. Images are lists of rows,
# row 0 the top (v = 0), each row a list of (r, g, b) floats in 0..1.

def bmp(image):
    height, width = len(image), len(image[0])
    row_size = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(image):
        line = bytearray()
        for r, g, b in row:
            line += bytes((round(clamp(b) * 255), round(clamp(g) * 255), round(clamp(r) * 255)))
        pixels += line + bytes(row_size - len(line))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def hash01(*values):
    """A fixed integer hash of whole numbers, as a float in [0, 1)."""
    h = 0x811C9DC5
    for v in values:
        h = ((h ^ (v & 0xFFFFFFFF)) * 0x01000193) & 0xFFFFFFFF
        h ^= h >> 15
        h = (h * 0x2C1B3C6D) & 0xFFFFFFFF
        h ^= h >> 12
        h = (h * 0x297A2D39) & 0xFFFFFFFF
        h ^= h >> 15
    return h / 4294967296.0


class ValueNoise:
    """Smooth noise on a lattice of cells_u x cells_v cells that wraps around a
    width x height texture, so the texture tiles."""

    def __init__(self, seed, cells_u, cells_v, width, height):
        self.cells_u, self.cells_v = cells_u, cells_v
        self.fu, self.fv = cells_u / width, cells_v / height
        self.grid = [[hash01(seed, i, j) for i in range(cells_u)] for j in range(cells_v)]

    def __call__(self, x, y):
        """At the centre of texel (x, y)."""
        return self.at((x + 0.5) * self.fu, (y + 0.5) * self.fv)

    def at(self, gx, gy):
        """At a point in lattice cells (wrapping around)."""
        i0, j0 = math.floor(gx), math.floor(gy)
        tx, ty = gx - i0, gy - j0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        i0, j0 = i0 % self.cells_u, j0 % self.cells_v
        i1, j1 = (i0 + 1) % self.cells_u, (j0 + 1) % self.cells_v
        top = lerp(self.grid[j0][i0], self.grid[j0][i1], tx)
        bottom = lerp(self.grid[j1][i0], self.grid[j1][i1], tx)
        return lerp(top, bottom, ty)


def fractal(seed, octaves, width, height):
    """A weighted sum of noises: octaves is [(cells_u, cells_v, weight), ...]; result in 0..1."""
    layers = [(ValueNoise(seed + k, cu, cv, width, height), w) for k, (cu, cv, w) in enumerate(octaves)]
    total = sum(w for _, w in layers)
    return lambda x, y: sum(noise(x, y) * w for noise, w in layers) / total


def make_grass():
    """256 x 256, tiles both ways. The terrain's top-down wrap stretches one tile over
    750 scene units along x (u) and 300 along z (v), so a texel is about 2.9 x 1.2 scene
    units: features are drawn 2.5 times taller than wide to look round on the ground."""
    size = 256
    grain = fractal(10, [(32, 13, 1.0), (64, 26, 1.0), (128, 51, 0.8), (256, 102, 0.6)], size, size)
    patches = fractal(20, [(8, 3, 0.35), (16, 6, 1.0), (32, 13, 0.7)], size, size)
    dry = fractal(30, [(12, 5, 1.0), (24, 10, 0.6)], size, size)
    dark, mid, light = (0.16, 0.33, 0.09), (0.29, 0.50, 0.15), (0.47, 0.64, 0.22)
    straw = (0.58, 0.55, 0.27)
    image = []
    for y in range(size):
        row = []
        for x in range(size):
            t = clamp(0.5 + 1.6 * (grain(x, y) - 0.5) + 0.6 * (patches(x, y) - 0.5))
            colour = mix(dark, mid, t / 0.6) if t < 0.6 else mix(mid, light, (t - 0.6) / 0.4)
            colour = mix(colour, straw, 0.45 * smoothstep(0.62, 0.78, dry(x, y)))
            # Blades: a column each, two or three rows tall (about square on the ground).
            blade_row = (y + int(hash01(41, x) * 3)) // 3
            blade = hash01(40, x, blade_row)
            tip = (y + int(hash01(41, x) * 3)) % 3 != 2 or hash01(42, x, blade_row) < 0.5
            if blade > 0.975 and tip:
                colour = mix(colour, (0.66, 0.74, 0.30), 0.55)
            elif blade < 0.025 and tip:
                colour = mix(colour, (0.08, 0.19, 0.05), 0.5)
            row.append(colour)
        image.append(row)
    return image


def make_bark_and_leaves(leaf_line, bark_line):
    """128 x 128, tiles in u. The trees' spherical wrap puts the crown's corners at
    v < leaf_line and the trunk below the crown at v > bark_line (up to 0.5 at the
    foot): leaves above the boundary between them, bark below it."""
    size = 128
    boundary = (leaf_line + bark_line) / 2
    ragged = ValueNoise(50, 16, 1, size, size)
    # Leaves: the crown's texels are far taller than wide on the tree, so the leaf
    # patches are flat lenses in the texture.
    leaves = fractal(60, [(12, 48, 0.5), (20, 96, 1.0), (40, 128, 0.8), (64, 128, 0.5)], size, size)
    # Bark: the trunk's texels are very narrow, so streaks are several columns wide.
    streaks = fractal(70, [(8, 2, 0.5), (16, 4, 1.0), (32, 6, 0.7), (64, 12, 0.4)], size, size)
    cracks = ValueNoise(80, 24, 3, size, size)
    leaf_dark, leaf_mid, leaf_light = (0.07, 0.24, 0.06), (0.17, 0.42, 0.10), (0.38, 0.60, 0.16)
    bark_dark, bark_mid, bark_light = (0.20, 0.12, 0.06), (0.38, 0.25, 0.14), (0.52, 0.38, 0.24)
    image = []
    for y in range(size):
        row = []
        v = (y + 0.5) / size
        for x in range(size):
            edge = boundary + (bark_line - leaf_line) * 0.3 * (ragged(x, 0) - 0.5)
            if v < edge:
                t = leaves(x, y)
                colour = mix(leaf_dark, leaf_mid, t / 0.5) if t < 0.5 else mix(leaf_mid, leaf_light, (t - 0.5) / 0.5)
                if hash01(90, x, y) > 0.93:
                    colour = mix(colour, (0.55, 0.72, 0.25), 0.5)
            else:
                t = streaks(x, y)
                colour = mix(bark_dark, bark_mid, t / 0.5) if t < 0.5 else mix(bark_mid, bark_light, (t - 0.5) / 0.5)
                crack = abs(cracks(x, y) - 0.5)
                colour = mix(colour, (0.12, 0.07, 0.03), 0.7 * (1 - smoothstep(0.02, 0.07, crack)))
            row.append(colour)
        image.append(row)
    return image


# The head: the game scales Golowa.x by 0.2, so the sphere has centre (0, 2.6, 0) and
# radius 2.5, and wraps it with a sphere about +y from (0, 0.9, 0), seam along the up
# vector (0.1, 0, 1). Longitude grows from the seam towards +y x seam (towards +x).
HEAD_CENTRE, HEAD_RADIUS = (0.0, 2.6, 0.0), 2.5
HEAD_WRAP_ORIGIN = (0.0, 0.9, 0.0)
HEAD_SEAM = normalize((0.1, 0.0, 1.0))
HEAD_SIDE = cross((0.0, 1.0, 0.0), HEAD_SEAM)
EYE_HEIGHT, MOUTH_HEIGHT = 2.9, 1.8
EYE_TURN = 0.06 * 2 * math.pi   # eyes 0.06 of a turn either side of the front
SKIN, HAIR = (0.96, 0.79, 0.65), (0.36, 0.22, 0.11)


def head_point(u, v):
    """The point of the head sphere that the wrap maps to (u, v)."""
    theta, phi = v * math.pi, u * 2 * math.pi
    d = tuple(math.cos(theta) * a + math.sin(theta) * (math.cos(phi) * s + math.sin(phi) * t)
              for a, s, t in zip((0.0, 1.0, 0.0), HEAD_SEAM, HEAD_SIDE))
    oc = sub(HEAD_WRAP_ORIGIN, HEAD_CENTRE)
    b = dot(d, oc)
    k = -b + math.sqrt(b * b - (dot(oc, oc) - HEAD_RADIUS ** 2))
    return tuple(o + k * c for o, c in zip(HEAD_WRAP_ORIGIN, d))


def head_wrap_uv(p):
    """The wrap's (u, v) of a point (the forward map, to check head_point)."""
    q = sub(p, HEAD_WRAP_ORIGIN)
    u = math.atan2(dot(q, HEAD_SIDE), dot(q, HEAD_SEAM)) / (2 * math.pi)
    return u % 1.0, sphere_wrap_v(p, HEAD_WRAP_ORIGIN)


def interpolate(table, x):
    for (x0, y0), (x1, y1) in zip(table, table[1:]):
        if x <= x1:
            return lerp(y0, y1, smoothstep(x0, x1, x))
    return table[-1][1]


# Lowest point of the hair by the angle from the face's centre (0 front, pi back).
HAIRLINE = [(0.0, 4.12), (0.55, 4.02), (1.05, 3.72), (1.40, 3.30), (1.62, 3.22), (1.95, 1.25), (math.pi, 1.15)]


def ellipse(dx, dy, rx, ry):
    """Signed distance-like value: below 0 inside the ellipse, in units of its size."""
    return math.hypot(dx / rx, dy / ry) - 1.0


def coverage(distance, softness):
    return 1.0 - smoothstep(-softness, softness, distance)


def face_colour(p):
    """The face painted by its place on the head: x across the face (arc length from
    the front, which is -z), y the height. Symmetric in x."""
    angle = math.atan2(p[0], -p[2])
    x, y, side = HEAD_RADIUS * angle, p[1], abs(angle)
    ax = abs(x)
    colour = SKIN
    colour = mix(colour, (0.86, 0.66, 0.54), 0.5 * (1 - smoothstep(0.2, 1.0, y)))  # under the chin
    colour = mix(colour, (0.98, 0.62, 0.58), 0.35 * coverage(ellipse(ax - 1.3, y - 2.25, 0.42, 0.32), 0.5))
    # Ears on the sides.
    ear = ellipse(side - math.pi / 2, y - 2.65, 0.14, 0.42)
    colour = mix(colour, (0.88, 0.64, 0.52), coverage(ear, 0.15))
    colour = mix(colour, (0.74, 0.50, 0.40), coverage(abs(ear + 0.3) - 0.12, 0.1) * coverage(ear, 0.1))
    # Nose: a soft ridge with a shadow under it.
    colour = mix(colour, (0.90, 0.68, 0.56), 0.6 * coverage(ellipse(ax, y - 2.5, 0.16, 0.34), 0.3))
    colour = mix(colour, (0.70, 0.46, 0.38), 0.7 * coverage(ellipse(ax, y - 2.2, 0.2, 0.07), 0.4))
    # Smile: an arc rising to the corners.
    lips = abs(y - (MOUTH_HEIGHT - 0.05 + 0.2 * (ax / 0.62) ** 2)) - 0.085
    colour = mix(colour, (0.72, 0.20, 0.20), coverage(max(lips, ax - 0.62), 0.035))
    # Eyes: white, a dark brown iris with a highlight, eyebrows above.
    eye_x = HEAD_RADIUS * EYE_TURN
    dx, dy = ax - eye_x, y - EYE_HEIGHT
    colour = mix(colour, (0.98, 0.98, 0.96), coverage(ellipse(dx, dy, 0.38, 0.27), 0.08))
    colour = mix(colour, (0.22, 0.13, 0.07), coverage(ellipse(dx, dy + 0.02, 0.19, 0.22), 0.1))
    colour = mix(colour, (0.04, 0.03, 0.03), coverage(ellipse(dx, dy + 0.02, 0.09, 0.11), 0.2))
    colour = mix(colour, (1.0, 1.0, 1.0), coverage(ellipse(dx - 0.07, dy - 0.08, 0.05, 0.05), 0.4))
    brow = abs(dy - (0.46 - 0.1 * (dx / 0.4) ** 2)) - 0.065
    colour = mix(colour, (0.28, 0.16, 0.08), coverage(max(brow, abs(dx) - 0.4), 0.04))
    # Hair, with a gently waved fringe and streaks.
    hairline = interpolate(HAIRLINE, side) + 0.06 * math.cos(9 * angle)
    streak = 0.85 + 0.3 * hair_streaks(angle, y)
    colour = mix(colour, tuple(c * streak for c in HAIR), coverage(hairline - y, 0.05))
    return colour


HAIR_NOISE = ValueNoise(100, 40, 6, 1, 1)  # sampled in lattice cells through at()


def hair_streaks(angle, y):
    """Streaks that run down the hair: fine around the head, coarse in height."""
    return HAIR_NOISE.at(40 * angle / (2 * math.pi), 6 * y / 5.0)


def make_face():
    size = 128
    image = []
    for row in range(size):
        line = []
        for column in range(size):
            p = head_point((column + 0.5) / size, (row + 0.5) / size)
            line.append(face_colour(p))
        image.append(line)
    return image


def check_head_wrap(file_name):
    """The painted face and the wrap agree: the eyes and mouth land where they should."""
    for u, v in ((0.484, 0.28), (0.3, 0.38), (0.9, 0.1), (0.05, 0.95)):
        pu, pv = head_wrap_uv(head_point(u, v))
        require(abs(pu - u) < 1e-9 and abs(pv - v) < 1e-9, file_name, f"head wrap does not invert at ({u}, {v})")
    front_u, _ = head_wrap_uv((0.0, HEAD_CENTRE[1], -HEAD_RADIUS))
    eye_v = sphere_wrap_v((0.0, EYE_HEIGHT, -math.sqrt(HEAD_RADIUS ** 2 - (EYE_HEIGHT - 2.6) ** 2)), HEAD_WRAP_ORIGIN)
    mouth_v = sphere_wrap_v((0.0, MOUTH_HEIGHT, -math.sqrt(HEAD_RADIUS ** 2 - (MOUTH_HEIGHT - 2.6) ** 2)),
                            HEAD_WRAP_ORIGIN)
    require(abs(eye_v - 0.28) < 0.02 and abs(mouth_v - 0.38) < 0.02, file_name,
            f"eyes at v {eye_v:.3f} and mouth at v {mouth_v:.3f}")
    return front_u, eye_v, mouth_v


# ---------------------------------------------------------------------------
# The gait table: eight poses of 24 numbers, six comma-separated numbers a line.

THIGH_SWING = [0.0, 0.32, 0.45, 0.32, 0.0, -0.32, -0.45, -0.32]   # forward is positive
KNEE_BEND = [0.0, 0.0, 0.0, 0.0, 0.0, 0.3, 0.6, 0.7]             # back swing and recovery


def gait_number(value):
    text = f"{value:.7g}"
    text = "0" if text in ("-0", "0") or abs(value) < 5e-8 else text
    require("e" not in text and "E" not in text, "desk.txt", f"number {value!r} needs an exponent")
    return text


def make_gait():
    lines = []
    for a, b in zip(THIGH_SWING, KNEE_BEND):
        thigh_dir, thigh_up = (0.0, -math.sin(a), math.cos(a)), (0.0, math.cos(a), math.sin(a))
        shin_dir, shin_up = (0.0, math.sin(b), math.cos(b)), (0.0, math.cos(b), -math.sin(b))
        for pair in ((shin_dir, shin_up), (shin_dir, shin_up), (thigh_dir, thigh_up), (thigh_dir, thigh_up)):
            lines.append(",".join(gait_number(c) for vector in pair for c in vector))
    text = "".join(line + "\r\n" for line in lines)
    check_gait(text)
    return text.encode("ascii")


def check_gait(text):
    numbers = [float(field) for field in text.replace("\r\n", ",").split(",") if field]
    require(len(numbers) == 8 * 24, "desk.txt", f"{len(numbers)} numbers instead of 192")
    for pose in range(8):
        record = numbers[pose * 24:(pose + 1) * 24]
        vectors = [record[k:k + 3] for k in range(0, 24, 3)]
        for k, (direction, up) in enumerate(zip(vectors[0::2], vectors[1::2])):
            where = f"pose {pose + 1} pair {k + 1}"
            for vector in (direction, up):
                require(abs(length(vector) - 1.0) < 1e-6, "desk.txt", f"{where}: {vector} is not of unit length")
            require(abs(dot(direction, up)) < 1e-6, "desk.txt", f"{where}: direction and up are not at right angles")
        require(record[0:6] == record[6:12] and record[12:18] == record[18:24], "desk.txt",
                f"pose {pose + 1}: the unused vectors differ from their twins")
    require(numbers[0:24] == [0, 0, 1, 0, 1, 0] * 4, "desk.txt", "pose 1 is not the standing pose")


# ---------------------------------------------------------------------------
# Everything, by path under data/.

def build(report=None):
    files = {}
    files["objects/haus1.x"], terrain = make_terrain("objects/haus1.x")

    tree, trunk_vertices = make_tree()
    files["objects/wood.x"] = single_mesh_file(tree, "objects/wood.x")
    leaf_line, bark_line = tree_leaf_line(tree, trunk_vertices, "textures/derevo1.bmp")

    files["objects/kub_house.x"], house_faces = make_house("objects/kub_house.x")
    torso, head = make_torso(), make_head()
    leg = make_limb("noga1", 8, 4.0, -33.0)
    arm = make_limb("ruka", 6, 5.0, -35.0)
    files["objects/tors.x"] = single_mesh_file(torso, "objects/tors.x")
    files["objects/Golowa.x"] = single_mesh_file(head, "objects/Golowa.x")
    files["objects/noga1.x"] = single_mesh_file(leg, "objects/noga1.x")
    files["objects/ruka.x"] = single_mesh_file(arm, "objects/ruka.x")

    front_u, eye_v, mouth_v = check_head_wrap("textures/papa.bmp")
    files["textures/trawa.bmp"] = bmp(make_grass())
    files["textures/derevo1.bmp"] = bmp(make_bark_and_leaves(leaf_line, bark_line))
    files["textures/papa.bmp"] = bmp(make_face())
    files["desk.txt"] = make_gait()

    if report is not None:
        report(f"terrain: {terrain['faces']} faces, scene x {terrain['scene x'][0]:.1f}..{terrain['scene x'][1]:.1f}, "
               f"z {terrain['scene z'][0]:.1f}..{terrain['scene z'][1]:.1f}, heights "
               f"{terrain['scene heights'][0]:.1f}..{terrain['scene heights'][1]:.1f}, "
               f"steepest face {terrain['max slope (degrees)']:.1f} degrees")
        report(f"faces: wood {len(tree.faces)}, kub_house {house_faces}, tors {len(torso.faces)}, "
               f"Golowa {len(head.faces)}, noga1 {len(leg.faces)}, ruka {len(arm.faces)}")
        report(f"tree texture: crown corners at v <= {leaf_line:.3f}, trunk below the crown at v >= {bark_line:.3f}")
        report(f"head texture: front of the face at u {front_u:.3f}, eyes at v {eye_v:.3f}, mouth at v {mouth_v:.3f}")
    return files


def write(files, folder):
    for name, content in files.items():
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content)


def differences(made, data):
    """Names (relative to data) of files that differ, are missing from data, or lie in
    data's generated folders without being made here."""
    made_names = {p.relative_to(made).as_posix() for p in made.rglob("*") if p.is_file()}
    found = set()
    for folder in {pathlib.PurePosixPath(n).parent for n in made_names}:
        where = data / folder
        if where.is_dir():
            found |= {(folder / p.name).as_posix() for p in where.iterdir() if p.is_file()}
    problems = []
    for name in sorted(made_names | found):
        if name not in made_names:
            problems.append(f"{name}: not made by the generator")
        elif not (data / name).is_file():
            problems.append(f"{name}: missing")
        elif (data / name).read_bytes() != (made / name).read_bytes():
            problems.append(f"{name}: differs")
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the game's models, textures and gait table.")
    parser.add_argument("--check", action="store_true",
                        help="regenerate into a temporary folder and compare with the data folder; exit 1 on any difference")
    parser.add_argument("--data", type=pathlib.Path, default=DATA,
                        help=f"the data folder (default {DATA})")
    parser.add_argument("--quiet", action="store_true", help="print nothing when all is well")
    args = parser.parse_args(argv)
    say = None if args.quiet else print
    try:
        files = build(report=None if args.check else say)
    except AssetError as error:
        print(f"make_assets.py: {error}", file=sys.stderr)
        return 2
    if args.check:
        with tempfile.TemporaryDirectory(prefix="walker-assets-") as temporary:
            made = pathlib.Path(temporary)
            write(files, made)
            problems = differences(made, args.data)
        for problem in problems:
            print(f"{args.data / problem}", file=sys.stderr)
        if problems:
            print(f"make_assets.py: {len(problems)} file(s) in {args.data} do not match the generator; "
                  f"re-run tools/make_assets.py", file=sys.stderr)
            return 1
        if say:
            say(f"{args.data}: all {len(files)} files match the generator")
        return 0
    write(files, args.data)
    if say:
        say(f"wrote {len(files)} files into {args.data}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
