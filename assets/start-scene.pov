// Start picture: a still life of radio parts and precious metal on a dark wooden table.
// Units are centimetres; y is up, the board's top face lies at y = 0.
// Rendered by render-start.sh at 768 x 512. The program shows only the top-left
// 690 x 409 pixels, so the subject sits up and to the left of the frame centre.

#version 3.7;
global_settings { assumed_gamma 1.0 max_trace_level 12 charset utf8 }

#include "colors.inc"
#include "rand.inc"

#declare Seed = seed(1987);

// ---------------------------------------------------------------- camera and light
camera {
  perspective
  location <-1.4, 4.3, -13.8>
  look_at  < 0.9, 0.75,  1.0>
  right x * 1.5
  angle 52
}

// Key light: one soft area light above and to the left.
light_source {
  <-9, 13, -7>
  color rgb <1.00, 0.95, 0.86> * 1.25
  area_light <5, 0, 0>, <0, 0, 5>, 5, 5
  adaptive 1
  jitter
  circular orient
}
// Shadowless fill from the right and a cool rim light from behind.
light_source { <11, 6, -9>  color rgb <0.80, 0.86, 1.00> * 0.35 shadowless }
light_source { < 4, 9, 14>  color rgb <0.90, 0.92, 1.00> * 0.55 shadowless }

// A soft studio surround for the metals to reflect.
sky_sphere {
  pigment {
    gradient y
    color_map {
      [0.00 color rgb <0.05, 0.04, 0.03>]
      [0.08 color rgb <0.12, 0.11, 0.10>]
      [0.30 color rgb <0.70, 0.67, 0.62>]
      [1.00 color rgb <1.00, 0.98, 0.94>]
    }
  }
}
// A big white card behind the scene gives long highlights on the flat gold faces.
box {
  <-30, 4, 30>, <30, 13, 30.2>
  pigment { color rgb 1 } finish { emission 1.4 diffuse 0 }
  no_shadow no_image
}

// ---------------------------------------------------------------- helpers
// Text lying flat, centred on the origin, readable from the camera; Thick is split about y = 0.
#macro FlatText(Font, Str, Size, Thick)
  #local T = text { ttf Font Str 1, 0 }
  #local C = (min_extent(T) + max_extent(T)) / 2;
  object { T translate -C scale <Size, Size, Thick> rotate <90, 0, 0> }
#end
#declare Sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#declare SansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ---------------------------------------------------------------- materials
#declare F_Gold = finish {
  ambient 0 diffuse 0.18 brilliance 4
  specular 0.9 roughness 0.004 metallic
  reflection { 0.75 metallic }
}
#declare T_Gold = texture {
  pigment { color rgb <1.00, 0.50, 0.11> }
  finish { F_Gold }
}
#declare T_GoldPin = texture {
  pigment { color rgb <1.00, 0.55, 0.14> }
  finish { F_Gold }
}
#declare T_Silver = texture {
  pigment { color rgb <0.90, 0.91, 0.93> }
  finish {
    ambient 0 diffuse 0.30 brilliance 2
    specular 0.8 roughness 0.008 metallic
    reflection { 0.55 metallic }
  }
}
#declare T_Tin = texture {
  pigment { color rgb <0.75, 0.76, 0.78> }
  finish { ambient 0 diffuse 0.45 specular 0.6 roughness 0.02 metallic reflection { 0.30 metallic } }
}
#declare T_Mask = texture {
  pigment { color rgb <0.03, 0.26, 0.08> }
  normal { granite 0.03 scale 0.4 }
  finish { ambient 0 diffuse 0.65 specular 0.55 roughness 0.012 reflection { 0.02, 0.10 } }
}
#declare T_Trace = texture {
  pigment { color rgb <0.08, 0.42, 0.14> }
  finish { ambient 0 diffuse 0.65 specular 0.60 roughness 0.010 reflection { 0.02, 0.10 } }
}
#declare T_Silk = texture {
  pigment { color rgb <0.92, 0.92, 0.86> }
  finish { ambient 0 diffuse 0.7 }
}
#declare T_Epoxy = texture {
  pigment { color rgb <0.025, 0.025, 0.028> }
  normal { bumps 0.08 scale 0.02 }
  finish { ambient 0 diffuse 0.55 specular 0.25 roughness 0.04 }
}
#declare T_Wood = texture {
  pigment {
    wood
    turbulence 0.06
    color_map {
      [0.00 color rgb <0.16, 0.075, 0.030>]
      [0.35 color rgb <0.22, 0.105, 0.045>]
      [0.70 color rgb <0.13, 0.060, 0.025>]
      [1.00 color rgb <0.19, 0.090, 0.038>]
    }
    scale <0.9, 0.9, 30>
    rotate <2, 87, 0>
  }
  finish { ambient 0 diffuse 0.7 specular 0.25 roughness 0.03 reflection { 0.03, 0.12 } }
}

// ---------------------------------------------------------------- table
plane { y, -0.16 texture { T_Wood } }

// ---------------------------------------------------------------- circuit board
#declare BoardX0 = -7.5;
#declare BoardX1 =  8.5;
#declare BoardZ0 = -2.2;
#declare BoardZ1 =  7.0;

union {
  box { <BoardX0, -0.16, BoardZ0>, <BoardX1, 0, BoardZ1> texture { T_Mask } }
  // Fibreglass edge, seen along the front.
  box { <BoardX0, -0.16, BoardZ0 - 0.001>, <BoardX1, -0.02, BoardZ0>
        pigment { color rgb <0.55, 0.55, 0.38> } finish { ambient 0 diffuse 0.7 } }

  // Traces under the solder mask: a bus along the board and a few branches.
  #declare I = 0;
  #while (I < 6)
    box { <BoardX0 + 0.6, 0, 4.9 + I * 0.22>, <BoardX1 - 0.6, 0.006, 4.98 + I * 0.22> texture { T_Trace } }
    #declare I = I + 1;
  #end
  #declare I = 0;
  #while (I < 12)
    #declare TX = -6.5 + I * 1.25 + 0.4 * RRand(-1, 1, Seed);
    box { <TX, 0, -1.8>, <TX + 0.08, 0.006, 4.9> texture { T_Trace } }
    #declare I = I + 1;
  #end
  box { <-6.8, 0, -1.2>, <7.8, 0.006, -1.12> texture { T_Trace } }
  box { <-6.8, 0, 0.05>, <-0.3, 0.006, 0.13> texture { T_Trace } }

  // Gold-plated pads with holes along the front edge (an edge connector row).
  #declare I = 0;
  #while (I < 26)
    difference {
      cylinder { <-6.9 + I * 0.56, 0, -1.75>, <-6.9 + I * 0.56, 0.012, -1.75>, 0.15 }
      cylinder { <-6.9 + I * 0.56, -0.1, -1.75>, <-6.9 + I * 0.56, 0.1, -1.75>, 0.06 }
      texture { T_GoldPin }
    }
    #declare I = I + 1;
  #end

  // Silkscreen labels.
  object { FlatText(Sans, "DD1", 0.34, 0.02) translate <-2.6, 0.0, 2.45> texture { T_Silk } }
  object { FlatText(Sans, "R1", 0.34, 0.02) translate < 4.4, 0.0, 2.35> texture { T_Silk } }
  object { FlatText(Sans, "C1", 0.34, 0.02) translate <-5.4, 0.0, 5.35> texture { T_Silk } }
  object { FlatText(Sans, "VL1", 0.34, 0.02) translate < 1.0, 0.0, 5.20> texture { T_Silk } }
}

// ---------------------------------------------------------------- DIP chip with gold legs
#macro DipPin()
  union {
    box { <-0.045, 0.16, 0.00>, <0.045, 0.20, 0.16> }       // shoulder out of the body
    box { <-0.045, 0.00, 0.12>, <0.045, 0.20, 0.16> }       // leg down to the board
    box { <-0.020, -0.05, 0.12>, <0.020, 0.00, 0.16> }      // narrow tip in the hole
    texture { T_GoldPin }
  }
#end

#declare DipLen = 8 * 0.254 + 0.05;
#declare Dip = union {
  // Body with slightly rounded edges and a notch.
  difference {
    superellipsoid { <0.15, 0.15> scale <DipLen / 2, 0.17, 0.33> translate <0, 0.22, 0> }
    cylinder { <-DipLen / 2 - 0.1, 0.40, 0>, <-DipLen / 2 + 0.08, 0.40, 0>, 0.08 }
    texture { T_Epoxy }
  }
  // The marking.
  object { FlatText(SansBold, "К155ЛА3", 0.19, 0.01)
         translate <0.05, 0.39, 0.06> pigment { color rgb 0.78 } finish { ambient 0 diffuse 0.6 } }
  object { FlatText(Sans, "8804", 0.14, 0.01)
         translate <0.05, 0.39, -0.16> pigment { color rgb 0.7 } finish { ambient 0 diffuse 0.6 } }
  #declare I = 0;
  #while (I < 8)
    object { DipPin() translate <-0.889 + I * 0.254, 0, 0.33> }
    object { DipPin() scale <1, 1, -1> translate <-0.889 + I * 0.254, 0, -0.33> }
    #declare I = I + 1;
  #end
}
// Gold pads around the legs of the soldered chip.
#declare DipPads = union {
  #declare I = 0;
  #while (I < 8)
    cylinder { <-0.889 + I * 0.254, 0, 0.47>, <-0.889 + I * 0.254, 0.01, 0.47>, 0.09 }
    cylinder { <-0.889 + I * 0.254, 0, -0.47>, <-0.889 + I * 0.254, 0.01, -0.47>, 0.09 }
    #declare I = I + 1;
  #end
  texture { T_GoldPin }
}
object { Dip scale 1.45 rotate <0, 12, 0> translate <-2.1, 0, 1.2> }
object { DipPads scale <1.45, 1, 1.45> rotate <0, 12, 0> translate <-2.1, 0, 1.2> }
// A second, loose chip lying on its back, legs up, next to the ingot.
object { Dip scale 1.45 rotate <180, 0, 0> translate <0, 0.57, 0> rotate <0, -28, 0> translate <-1.7, -0.16, -2.8> }

// ---------------------------------------------------------------- vacuum tube
#declare TubeR = 0.95;
#declare TubeH = 4.2;
#declare T_Glass = texture {
  pigment { color rgbf <0.97, 0.98, 1.00, 0.94> }
  finish { ambient 0 diffuse 0.02 specular 0.9 roughness 0.002 reflection { 0.04, 0.6 fresnel on } conserve_energy }
}
#declare Envelope = difference {
  merge {
    cylinder { <0, 0.35, 0>, <0, TubeH, 0>, TubeR }
    sphere { <0, TubeH, 0>, TubeR scale <1, 0.75, 1> translate <0, TubeH * 0.25, 0> }
    cone { <0, TubeH + TubeR * 0.7, 0>, 0.14, <0, TubeH + TubeR * 0.75 + 0.35, 0>, 0.05 }
    sphere { <0, 0.35, 0>, TubeR scale <1, 0.25, 1> translate <0, 0.26, 0> }
  }
  merge {
    cylinder { <0, 0.40, 0>, <0, TubeH, 0>, TubeR - 0.05 }
    sphere { <0, TubeH, 0>, TubeR - 0.05 scale <1, 0.72, 1> translate <0, TubeH * 0.28, 0> }
  }
  texture { T_Glass }
  interior { ior 1.5 }
}
#declare Plate = texture {
  pigment { color rgb <0.22, 0.22, 0.23> }
  normal { bumps 0.25 scale 0.04 }
  finish { ambient 0 diffuse 0.5 specular 0.2 roughness 0.05 }
}
#declare Tube = union {
  object { Envelope }
  // Anode: a flattened box-shaped plate with ribs.
  union {
    difference {
      box { <-0.50, -1.15, -0.28>, <0.50, 1.15, 0.28> }
      box { <-0.46, -1.20, -0.24>, <0.46, 1.20, 0.24> }
    }
    // Crimped side flanges.
    box { <-0.62, -1.15, -0.03>, <-0.48, 1.15, 0.03> }
    box { < 0.48, -1.15, -0.03>, < 0.62, 1.15, 0.03> }
    translate <0, 2.15, 0>
    texture { Plate }
  }
  // Mica spacers top and bottom.
  cylinder { <0, 0.95, 0>, <0, 0.97, 0>, TubeR - 0.08
             pigment { color rgbf <0.9, 0.85, 0.7, 0.6> } finish { ambient 0 diffuse 0.5 specular 0.3 } }
  cylinder { <0, 3.40, 0>, <0, 3.42, 0>, TubeR - 0.08
             pigment { color rgbf <0.9, 0.85, 0.7, 0.6> } finish { ambient 0 diffuse 0.5 specular 0.3 } }
  // Support rods and the heater leads.
  #declare I = 0;
  #while (I < 4)
    cylinder { <0, 0.35, 0>, <0, 3.6, 0>, 0.025 translate <0.35, 0, 0> rotate <0, 45 + 90 * I, 0> texture { T_Tin } }
    #declare I = I + 1;
  #end
  // Getter: the silver mirror patch on the dome.
  intersection {
    sphere { <0, 0, 0>, TubeR - 0.052 scale <1, 0.72, 1> translate <0, TubeH, 0> }
    sphere { <0, 0, 0>, TubeR - 0.062 scale <1, 0.72, 1> translate <0, TubeH, 0> inverse }
    plane { -y, -(TubeH + 0.28) }
    texture { T_Silver }
  }
  // Getter ring on top of the plate.
  torus { 0.18, 0.03 translate <0, 3.62, 0> texture { T_Tin } }
  // Pins out of the glass base into the board.
  #declare I = 0;
  #while (I < 7)
    cylinder { <0, -0.1, 0>, <0, 0.3, 0>, 0.04 translate <0.48, 0, 0> rotate <0, I * 360 / 8, 0> texture { T_Tin } }
    #declare I = I + 1;
  #end
}
object { Tube rotate <0, 30, 0> translate <2.3, 0, 3.9> }

// ---------------------------------------------------------------- gold ingot
#declare IngotBot = <1.9, 0, 0.95>;
#declare IngotTop = <1.6, 0.55, 0.68>;
#declare Ingot = difference {
  intersection {
    box { <-IngotBot.x, 0, -IngotBot.z>, <IngotBot.x, IngotTop.y, IngotBot.z> }
    // Sloping sides.
    plane { < IngotTop.y,  IngotBot.x - IngotTop.x, 0>, 0 translate < IngotBot.x, 0, 0> }
    plane { <-IngotTop.y,  IngotBot.x - IngotTop.x, 0>, 0 translate <-IngotBot.x, 0, 0> }
    plane { <0, IngotBot.z - IngotTop.z,  IngotTop.y>, 0 translate <0, 0,  IngotBot.z> }
    plane { <0, IngotBot.z - IngotTop.z, -IngotTop.y>, 0 translate <0, 0, -IngotBot.z> }
  }
  // Stamped marks on the top face.
  object { FlatText(SansBold, "999.9", 0.46, 0.2) translate <0, IngotTop.y + 0.05, 0.15> }
  object { FlatText(Sans, "AU  1000 г", 0.22, 0.2) translate <0, IngotTop.y + 0.06, -0.33> }
  texture {
    pigment { color rgb <1.00, 0.58, 0.13> }
    normal { granite 0.004 scale 0.6 }
    finish { F_Gold }
  }
}
object { Ingot rotate <0, -24, 0> translate <-3.6, 0, -0.6> }

// ---------------------------------------------------------------- nuggets
#macro Nugget(R, S)
  blob {
    threshold 0.5
    #local K = 0;
    #while (K < 7)
      sphere { <RRand(-0.5, 0.5, S), RRand(-0.25, 0.3, S), RRand(-0.5, 0.5, S)> * R, R * RRand(0.55, 0.8, S), 1 }
      #local K = K + 1;
    #end
    scale <1, 0.65, 1>
  }
#end
#declare T_Nugget = texture {
  pigment { color rgb <1.00, 0.56, 0.12> }
  normal { average normal_map { [1 granite 0.12 scale 0.35] [1 dents 0.6 scale 0.12] } }
  finish { F_Gold }
}
#declare T_SilverNugget = texture {
  pigment { color rgb <0.86, 0.87, 0.90> }
  normal { average normal_map { [1 granite 0.12 scale 0.35] [1 dents 0.6 scale 0.12] } }
  finish { ambient 0 diffuse 0.35 brilliance 2 specular 0.7 roughness 0.01 metallic reflection { 0.45 metallic } }
}
object { Nugget(0.75, Seed) texture { T_Nugget } translate <-0.7, 0.15, -1.2> }
object { Nugget(0.55, Seed) texture { T_Nugget } rotate <0, 70, 0> translate <0.2, 0.10, -1.6> }
object { Nugget(0.45, Seed) texture { T_Nugget } rotate <0, 140, 0> translate <-1.5, 0.08, -1.8> }
object { Nugget(0.40, Seed) texture { T_Nugget } rotate <0, 10, 0> translate <0.8, 0.08, -0.5> }
object { Nugget(0.60, Seed) texture { T_SilverNugget } rotate <0, 200, 0> translate <1.5, 0.12, -1.3> }
object { Nugget(0.28, Seed) texture { T_SilverNugget } rotate <0, 300, 0> translate <0.6, -0.16, -2.8> }

// ---------------------------------------------------------------- silver coins
#macro Coin(Tex)
  union {
    difference {
      cylinder { <0, 0, 0>, <0, 0.16, 0>, 1.0 }
      cylinder { <0, 0.13, 0>, <0, 0.2, 0>, 0.9 }
    }
    // Relief: a ring of beads and a star.
    #local K = 0;
    #while (K < 36)
      sphere { <0.82, 0.13, 0>, 0.035 rotate <0, K * 10, 0> }
      #local K = K + 1;
    #end
    prism { linear_sweep linear_spline 0.13, 0.17, 11,
      <0, 0.5>, <0.12, 0.16>, <0.48, 0.15>, <0.19, -0.06>, <0.29, -0.4>,
      <0, -0.2>, <-0.29, -0.4>, <-0.19, -0.06>, <-0.48, 0.15>, <-0.12, 0.16>, <0, 0.5> }
    texture { Tex }
  }
#end
object { Coin(T_Silver) translate <2.3, -0.16, -2.95> }
object { Coin(T_Silver) rotate <0, 40, 0> translate <2.55, 0.00, -2.8> }
object { Coin(T_Gold) scale 0.8 rotate <0, 15, 0> translate <0.6, -0.16, -3.0> }

// ---------------------------------------------------------------- resistors
#macro Resistor(Bands)
  union {
    // Body with end caps.
    union {
      cylinder { <-0.42, 0, 0>, <0.42, 0, 0>, 0.15 }
      sphere { <-0.42, 0, 0>, 0.19 scale <0.7, 1, 1> translate <-0.02, 0, 0> }
      sphere { < 0.42, 0, 0>, 0.19 scale <0.7, 1, 1> translate < 0.02, 0, 0> }
      texture {
        pigment { color rgb <0.80, 0.68, 0.48> }
        finish { ambient 0 diffuse 0.7 specular 0.35 roughness 0.03 }
      }
    }
    #local K = 0;
    #while (K < 4)
      cylinder { <-0.40 + K * 0.18 + (K = 3) * 0.08, 0, 0>, <-0.33 + K * 0.18 + (K = 3) * 0.08, 0, 0>, 0.156
        texture { pigment { color rgb Bands[K] } finish { ambient 0 diffuse 0.7 specular 0.3 roughness 0.03 } } }
      #local K = K + 1;
    #end
    // Leads bent down into the board.
    union {
      cylinder { <-0.5, 0, 0>, <-0.9, 0, 0>, 0.03 }
      torus { 0.08, 0.03 rotate <90, 0, 0> translate <-0.9, -0.08, 0> clipped_by { box { <-1.2, -0.08, -0.1>, <-0.9, 0.1, 0.1> } } }
      cylinder { <-0.98, -0.08, 0>, <-0.98, -0.55, 0>, 0.03 }
      cylinder { < 0.5, 0, 0>, < 0.9, 0, 0>, 0.03 }
      torus { 0.08, 0.03 rotate <90, 0, 0> translate < 0.9, -0.08, 0> clipped_by { box { < 0.9, -0.08, -0.1>, < 1.2, 0.1, 0.1> } } }
      cylinder { < 0.98, -0.08, 0>, < 0.98, -0.55, 0>, 0.03 }
      texture { T_Tin }
    }
  }
#end
#declare BandsA = array[4] { <0.45, 0.22, 0.05>, <0.02, 0.02, 0.02>, <0.70, 0.05, 0.04>, <0.85, 0.62, 0.15> };
#declare BandsB = array[4] { <0.95, 0.45, 0.02>, <0.95, 0.45, 0.02>, <0.45, 0.22, 0.05>, <0.85, 0.62, 0.15> };
object { Resistor(BandsA) scale 1.2 rotate <0, -8, 0> translate <4.4, 0.62, 1.6> }
object { Resistor(BandsB) scale 1.2 rotate <0, -8, 0> translate <4.5, 0.62, 0.7> }

// ---------------------------------------------------------------- capacitors
// Electrolytic: blue sleeve, silver top with the vent cross.
union {
  difference {
    cylinder { <0, 0.05, 0>, <0, 1.6, 0>, 0.55 }
    torus { 0.55, 0.05 translate <0, 1.3, 0> }
    texture {
      pigment { gradient x color_map { [0.00 color rgb <0.05, 0.14, 0.42>] [0.80 color rgb <0.05, 0.14, 0.42>]
                                       [0.80 color rgb <0.75, 0.78, 0.85>] [1.00 color rgb <0.75, 0.78, 0.85>] }
                scale 1.1 translate <-0.55, 0, 0> rotate <0, 200, 0> }
      finish { ambient 0 diffuse 0.6 specular 0.7 roughness 0.01 reflection { 0.03, 0.15 } }
    }
  }
  difference {
    cylinder { <0, 1.6, 0>, <0, 1.62, 0>, 0.49 }
    box { <-0.6, 1.61, -0.025>, <0.6, 1.7, 0.025> }
    box { <-0.025, 1.61, -0.6>, <0.025, 1.7, 0.6> }
    texture { T_Silver }
  }
  translate <-5.4, 0, 4.4>
}
// Two ceramic disc capacitors, orange, standing on their legs.
#macro DiscCap(Col)
  union {
    sphere { 0, 1 scale <0.42, 0.42, 0.13> translate <0, 0.72, 0>
             texture { pigment { color rgb Col } normal { bumps 0.1 scale 0.05 } finish { ambient 0 diffuse 0.7 specular 0.4 roughness 0.02 } } }
    cylinder { <-0.13, 0, 0>, <-0.13, 0.5, 0>, 0.025 texture { T_Tin } }
    cylinder { < 0.13, 0, 0>, < 0.13, 0.5, 0>, 0.025 texture { T_Tin } }
  }
#end
object { DiscCap(<0.85, 0.35, 0.05>) rotate <0, 50, 0> translate <0.3, 0, 4.1> }
object { DiscCap(<0.55, 0.22, 0.05>) rotate <0, -45, 0> translate <-0.6, 0, 4.8> }

// ---------------------------------------------------------------- a second board leaning at the back
#declare BackBoard = union {
  box { <0, 0, 0>, <9, 6, 0.16> texture { T_Mask } }
  // Gold edge-connector fingers along the lower edge (on the face towards the camera, z = 0).
  #declare I = 0;
  #while (I < 22)
    box { <0.9 + I * 0.34, 0.05, -0.01>, <1.1 + I * 0.34, 0.75, 0> texture { T_GoldPin } }
    box { <0.97 + I * 0.34, 0.75, -0.01>, <1.03 + I * 0.34, 1.6 + 0.6 * mod(I, 3), 0> texture { T_Trace } }
    #declare I = I + 1;
  #end
  object { Dip scale 1.45 rotate <-90, 0, 0> translate <2.6, 3.0, 0> }
  object { Dip scale 1.45 rotate <-90, 0, 0> translate <6.2, 3.0, 0> }
  object { Dip scale 1.45 rotate <-90, 0, 0> translate <2.6, 4.9, 0> }
}
object { BackBoard rotate <-14, 0, 0> rotate <0, -8, 0> translate <-8.5, -0.16, 8.2> }
